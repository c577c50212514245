#include "widgets/KXPopupMenuCell.h"

#include "widgets/KXPopupMenuItem.h"

#include "core/kxconfig.h"

#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kPopupCellTitleKey = QStringLiteral("T10");
const QString kPopupCellTouchedKey = QStringLiteral("T7");
constexpr double kPopupCellInset = 8;
constexpr double kPopupCellFontSize = 15;

} // namespace

KXPopupMenuCell::KXPopupMenuCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    KXPopupMenuCell::awakeFromNib();
}

void KXPopupMenuCell::awakeFromNib()
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (m_button)
        return;
    m_button = new ui::Button();
    kxconfig::setConfigNText(m_button, kPopupCellTitleKey);
    kxconfig::setConfigHText(m_button, kPopupCellTouchedKey);
    m_button->setUserInteractionEnabled(false);
    m_button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    m_button->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    m_button->setContentEdgeInsets({0, kPopupCellInset, 0, kPopupCellInset});
    m_button->setTitleEdgeInsets({0, kPopupCellInset, 0, 0});
    m_button->titleLabel()->setFont(ui::Font::systemFont(kPopupCellFontSize));
    ui::View *content = contentView();
    content->addSubview(m_button);
    ui::constraints::make(m_button, [content](ui::ConstraintMaker &make) { make.edges().equalTo(content); });
}

void KXPopupMenuCell::configWithItem(const std::shared_ptr<KXPopupMenuItem> &item)
{
    m_item = item;
    if (!item)
        return;
    m_button->setTitle(item->title, ui::ControlStateNormal);
    m_button->setTitleColor(item->normalColor, ui::ControlStateNormal);
    m_button->setTitleColor(item->highlightedColor, ui::ControlStateHighlighted);
    m_button->setImage(item->normalImage, ui::ControlStateNormal);
    m_button->setImage(item->highlightedImage, ui::ControlStateHighlighted);
    m_button->setSelected(item->selected);
}

void KXPopupMenuCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    m_button->setHighlighted(highlighted);
}
