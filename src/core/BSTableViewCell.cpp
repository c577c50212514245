#include "core/BSTableViewCell.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/KXLineView.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

namespace {

const QString kBackgroundKey = QStringLiteral("B2");
const QString kSelectedBackgroundKey = QStringLiteral("B8");
const QString kArrowPicture = QStringLiteral("个人中心_右箭头.png");
const QString kArrowPressedPicture = QStringLiteral("个人中心_右箭头-press.png");

} // namespace

BSTableViewCell::BSTableViewCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    BSTableViewCell::awakeFromNib();
}

BSTableViewCell::BSTableViewCell(const ui::Rect &frame)
    : ui::TableViewCell(frame)
{
    BSTableViewCell::awakeFromNib();
}

BSTableViewCell::~BSTableViewCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void BSTableViewCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    auto *background = new ui::View();
    kxconfig::setConfigBackground(background, kBackgroundKey);
    setBackgroundView(background);
    auto *selected = new ui::View();
    kxconfig::setConfigBackground(selected, kSelectedBackgroundKey);
    setSelectedBackgroundView(selected);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void BSTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    if (m_arrowImageView)
        m_arrowImageView->setHighlighted(highlighted);
}

void BSTableViewCell::viewSwitchTheme()
{
    if (backgroundView())
        kxconfig::setConfigBackground(backgroundView(), kBackgroundKey);
    if (selectedBackgroundView())
        kxconfig::setConfigBackground(selectedBackgroundView(), kSelectedBackgroundKey);
    if (m_arrowImageView) {
        m_arrowImageView->setImage(ui::imageNamed(kArrowPicture));
        m_arrowImageView->setHighlightedImage(ui::imageNamed(kArrowPressedPicture));
    }
}
