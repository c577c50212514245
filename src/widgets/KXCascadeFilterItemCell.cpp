#include "widgets/KXCascadeFilterItemCell.h"

#include "core/KXLineView.h"

#include "core/kxconfig.h"

#include "layout/Constraints.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kItemCellTitleKey = QStringLiteral("T3");
const QString kItemCellSelectedKey = QStringLiteral("T7");
// Below required, so a narrow column squeezes the title rather than the cell.
constexpr float kItemCellTitleSidePriority = 900;

} // namespace

KXCascadeFilterItemCell::KXCascadeFilterItemCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    KXCascadeFilterItemCell::awakeFromNib();
}

KXCascadeFilterItemCell::KXCascadeFilterItemCell(const ui::Rect &frame)
    : ui::TableViewCell(frame)
{
    KXCascadeFilterItemCell::awakeFromNib();
}

KXCascadeFilterItemCell::~KXCascadeFilterItemCell() = default;

void KXCascadeFilterItemCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    if (!selectedBackgroundView()) {
        // A plain view without colour: a chosen row shows no grey highlight.
        setSelectedBackgroundView(new ui::View());
    }
    ui::View *content = contentView();
    if (!m_titleLabel) {
        m_titleLabel = new ui::Label();
        m_titleLabel->setBackgroundColor(Qt::transparent);
        m_titleLabel->setFont(ui::Font::systemFont(TitleFontSize));
        m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
        kxconfig::setConfigText(m_titleLabel, kItemCellTitleKey);
        content->addSubview(m_titleLabel);
        ui::constraints::make(m_titleLabel, [content](ui::ConstraintMaker &make) {
            make.top().bottom().equalTo(content);
            make.left().right().equalTo(content).priority(kItemCellTitleSidePriority);
        });
    }
    if (!m_lineView) {
        m_lineView = new KXLineView();
        content->addSubview(m_lineView);
        ui::constraints::make(m_lineView, [content](ui::ConstraintMaker &make) {
            make.left().bottom().right().equalTo(content);
            make.height().equalTo(KXLineView::LineHeight);
        });
    }
}

void KXCascadeFilterItemCell::configWithItem(const KXCascadeFilterItem::Pointer &item)
{
    m_titleLabel->setText(item ? item->name : QString());
}

void KXCascadeFilterItemCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    kxconfig::setConfigText(m_titleLabel, selected ? kItemCellSelectedKey : kItemCellTitleKey);
}
