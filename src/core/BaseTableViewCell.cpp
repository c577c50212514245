#include "core/BaseTableViewCell.h"

#include "core/KXAppEngine.h"
#include "core/kxcell.h"

namespace {

const QString kHighlightedKey = QStringLiteral("B8");
const QString kNormalKey = QStringLiteral("B2");

} // namespace

BaseTableViewCell::BaseTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    BaseTableViewCell::awakeFromNib();
}

BaseTableViewCell::BaseTableViewCell(const ui::Rect &frame)
    : ui::TableViewCell(frame)
{
    BaseTableViewCell::awakeFromNib();
}

BaseTableViewCell::~BaseTableViewCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void BaseTableViewCell::awakeFromNib()
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    // Separators and content run the table's full width.
    setSeparatorInset(ui::EdgeInsets());
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

const std::any *BaseTableViewCell::data() const
{
    return kxcell::data(this);
}

void BaseTableViewCell::setData(std::any record)
{
    kxcell::setData(this, std::move(record));
}

void BaseTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    if (m_autoHighlightedView)
        m_autoHighlightedView->setBackgroundColor(
            KXAppEngine::colorForColorKey(highlighted ? kHighlightedKey : kNormalKey));
}

void BaseTableViewCell::viewSwitchTheme()
{
    setHighlighted(isHighlighted());
}

double BaseTableViewCell::cellHeight(const std::any &record)
{
    return kxcell::cellHeight(record);
}
