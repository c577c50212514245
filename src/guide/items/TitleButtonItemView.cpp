/*
 * Builds an item whose whole face is one button showing a title over a background picture. The
 * constructor does all the sizing and styling from the given Style, so derived classes only supply
 * values and need no separate layout step. The Style is read during construction and not kept,
 * which means a later change of screen width does not resize an existing item. setData()
 * afterwards replaces the stored record and the title alone.
 */
#include "guide/items/TitleButtonItemView.h"

#include "guide/items/ItemViewFilling.h"
#include "guide/items/ItemViewScale.h"

#include "community/model/VZFeedListData.h"
#include "guide/KXRecordText.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kTitleButtonItemViewTitleFontSize = 15;

const QString kTitleButtonItemViewTitleKey = QStringLiteral("T3");

// Used for both the item and its button, so the button covers the item exactly. A 345 by 50 style
// gives 690 by 100 on a 750-point screen.
ui::Rect titleButtonItemFrame(const TitleButtonItemView::Style &style)
{
    return ui::Rect(0, 0, ItemViewScale::u(style.width), ItemViewScale::u(style.height));
}

// Stretched from its middle, so the rounded ends keep their shape at any width.
ui::Image titleButtonItemBackground(const QString &name)
{
    const ui::Image picture = ui::imageNamed(name);
    const ui::Size size = picture.size();
    // A 100 by 86 picture gets caps of 50 and 43; odd sizes are rounded down by the conversion to
    // int.
    return picture.stretchable(int(size.width / 2), int(size.height / 2));
}

QString titleButtonItemTitle(const BaseItemView::Record &record)
{
    // Posts are handled apart because their caption is in title; for other records the field is
    // looked up by the name "name".
    if (const auto post = std::dynamic_pointer_cast<VZFeedListData>(record))
        return ItemViewFilling::judgedText(post->title);
    return ItemViewFilling::judgedText(KXRecordText::of(record, QStringLiteral("name")));
}

} // namespace

TitleButtonItemView::TitleButtonItemView(const Style &style)
    : BaseItemView(titleButtonItemFrame(style))
    , m_cellBtn(new ui::Button(ui::Button::Type::Custom, titleButtonItemFrame(style)))
{
    // The button fills the item, so both get the same rounding. The radius is used as given,
    // without scaling to the screen.
    if (style.cornerRadius > 0) {
        setCornerRadius(style.cornerRadius);
        setClipsToBounds(true);
        m_cellBtn->setCornerRadius(style.cornerRadius);
        m_cellBtn->setClipsToBounds(true);
    }
    m_cellBtn->titleLabel()->setFont(ui::Font::systemFont(kTitleButtonItemViewTitleFontSize));
    m_cellBtn->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    kxconfig::setConfigNText(m_cellBtn, kTitleButtonItemViewTitleKey);
    // A zero inset skips this block and leaves the button's default centring. A positive one
    // scales with the screen: 32 becomes 64 at a width of 750.
    if (style.titleInset > 0) {
        m_cellBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        m_cellBtn->setTitleEdgeInsets(ui::EdgeInsets(0, ItemViewScale::u(style.titleInset), 0, 0));
    }
    m_cellBtn->setBackgroundImage(titleButtonItemBackground(style.backgroundPicture), ui::ControlStateNormal);
    // With its touches off, the button serves only as a display, and taps go to the base class's
    // tap button.
    ItemViewFilling::addInert(this, m_cellBtn);
}

TitleButtonItemView::~TitleButtonItemView() = default;

void TitleButtonItemView::setData(Record record)
{
    BaseItemView::setData(record);
    m_cellBtn->setTitle(titleButtonItemTitle(record), ui::ControlStateNormal);
}
