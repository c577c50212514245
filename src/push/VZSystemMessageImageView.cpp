/*
 * Builds one tappable picture entry, either large or as a row, and works out its height before any
 * view exists. itemHeight and the build methods share the same measuring helpers, so a change to
 * the spacing of the large kind must be made in both places. The title is measured with the font
 * its label later uses. Taps are taken by the entry as a whole, not by its parts.
 */
#include "push/VZSystemMessageImageView.h"

#include "push/VZSystemMessageListDataData.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <limits>

namespace {

const QString kItemTitleKey = QStringLiteral("T3");
const QString kItemLineKey = QStringLiteral("L2");

constexpr double kItemFont = 16;
constexpr double kItemLeft = 16;
constexpr double kItemTop = 10;
constexpr double kItemInset = 28;
constexpr double kItemPictureGap = 20;
constexpr double kItemLargeBottom = 32;
constexpr double kItemPictureHigh = 134.0 / 667;
constexpr double kItemSmallScreenHigh = 480;
constexpr double kItemSmallScreenPicture = 114.11;
constexpr double kItemRowTitleWidth = 80.0 / 375;
constexpr double kItemRowTitleHigh = 42;
constexpr double kItemRowArea = 75;
constexpr double kItemLineLeft = 5;
constexpr double kItemLineWidth = 1;
constexpr double kItemThumb = 50;
constexpr double kItemThumbRight = 62;
constexpr double kItemThumbTop = 12;
constexpr double kDesignWidth = 375;

ui::Size titleSize(const QString &text, double width, double height)
{
    const QRectF box = kxstring::boundingRectWithSize(text, QSizeF(width, height), ui::Font::systemFont(kItemFont));
    return ui::Size(box.width(), box.height());
}

ui::Size largeTitleSize(const QString &text, double bubbleWidth)
{
    // The wrapping width is the bubble's less 28, scaled by the screen's width over 375. On a
    // screen 375 wide the bubble is 268, so titles wrap at 240, and the height is left unbounded.
    const double w = ui::Screen::bounds().width();
    return titleSize(text, (bubbleWidth - kItemInset) * w / kDesignWidth, std::numeric_limits<double>::max());
}

ui::Size rowTitleSize(const QString &text)
{
    return titleSize(text, ui::Screen::bounds().width() * kItemRowTitleWidth, kItemRowTitleHigh);
}

double largePictureHeight()
{
    const double h = ui::Screen::bounds().height();
    // Screens up to 480 high get a fixed height; above that the picture grows with the screen, so
    // 667 gives 134.
    return h <= kItemSmallScreenHigh ? kItemSmallScreenPicture : h * kItemPictureHigh;
}

ui::Label *makeTitleLabel(const QString &text, const ui::Rect &frame)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(kItemFont));
    label->setNumberOfLines(0);
    label->setText(text);
    label->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(label, kItemTitleKey);
    return label;
}

} // namespace

double VZSystemMessageImageView::itemHeight(const VZSystemMessageListDataData &item, bool large, double bubbleWidth)
{
    if (!large)
        return RowHeight;
    // With a title 20 high on a screen 667 high this is 20 + 134 + 32 = 186. buildLarge puts the
    // picture at 40, so it ends at 174 and 12 stay free below it.
    return largeTitleSize(item.title, bubbleWidth).height + largePictureHeight() + kItemLargeBottom;
}

// The item must not be null: its height is needed for the base class, before m_item is even set.
// The shared pointer then keeps the record alive for later taps.
VZSystemMessageImageView::VZSystemMessageImageView(const Item &item, bool large, double bubbleWidth)
    : ui::View(ui::Rect(0, 0, bubbleWidth, itemHeight(*item, large, bubbleWidth))), m_item(item)
{
    setBackgroundColor(Qt::transparent);
    if (large)
        buildLarge(bubbleWidth);
    else
        buildRow(bubbleWidth);
    // The parts stop taking touches so that a tap on the title or picture reaches the recognizer
    // on this view. This has to follow the build call, which creates them.
    for (ui::View *part : subviews())
        part->setUserInteractionEnabled(false);
    // The handler is looked up at the time of the tap, so it may be set after construction.
    // Without a handler or a link the tap does nothing.
    addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) {
        if (m_linkSelect && m_item->link)
            m_linkSelect(m_item->link);
    }));
}

VZSystemMessageImageView::~VZSystemMessageImageView() = default;

void VZSystemMessageImageView::buildLarge(double bubbleWidth)
{
    const ui::Size title = largeTitleSize(m_item->title, bubbleWidth);
    m_titleLabel = makeTitleLabel(m_item->title, ui::Rect(kItemLeft, kItemTop, title.width, title.height));
    addSubview(m_titleLabel);
    m_picture = new ui::ImageView(
        ui::Rect(kItemLeft, title.height + kItemPictureGap, bubbleWidth - kItemInset, largePictureHeight()));
    m_picture->setClipsToBounds(true);
    kxwebimage::kx_setImageWithURL(m_picture, m_item->image, KXPlaceholderTypeTextMedium);
    addSubview(m_picture);
}

void VZSystemMessageImageView::buildRow(double bubbleWidth)
{
    // Only the row kind has a line; for the large kind line() stays null.
    m_line = new ui::View(ui::Rect(kItemLineLeft, 0, bubbleWidth - kItemLineLeft, kItemLineWidth));
    kxconfig::setConfigBackground(m_line, kItemLineKey);
    addSubview(m_line);
    const ui::Size title = rowTitleSize(m_item->title);
    // The title is centred in the row: a height of 20 puts it at (75 - 20) / 2 = 27.5.
    m_titleLabel = makeTitleLabel(m_item->title, ui::Rect(kItemLeft, (kItemRowArea - title.height) / 2, title.width,
                                                      title.height));
    addSubview(m_titleLabel);
    // In a bubble 268 wide the picture runs from 206 to 256, leaving 12 at the right, and from 12
    // to 62 downwards, leaving 12 of the row's 74 below.
    m_picture = new ui::ImageView(ui::Rect(bubbleWidth - kItemThumbRight, kItemThumbTop, kItemThumb, kItemThumb));
    m_picture->setClipsToBounds(true);
    kxwebimage::kx_setImageWithURL(m_picture, m_item->image, KXPlaceholderTypePictureSmall);
    addSubview(m_picture);
}
