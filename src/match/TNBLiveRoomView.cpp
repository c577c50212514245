/*
 * Draws one room as a card and turns a tap on its cover into a callback. The subviews are laid out
 * once in the constructor; after that setData or setFocusRoomData stores a record and passes its
 * texts through fill. Whichever of the two ran last sets m_isFocusRoomData, and clickRoomBtn uses
 * that flag to choose both the callback and the record it hands over. Watch counts above 9999 are
 * shortened to ten thousands, cut and not rounded.
 */
#include "match/TNBLiveRoomView.h"

#include "match/KXLiveFocesData.h"
#include "match/LiveDesignUnits.h"
#include "match/TNBLiveRoomData.h"

#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <limits>

namespace {

const QString kCardBarKey = QStringLiteral("B14");
const QString kCardBarTextKey = QStringLiteral("T4");
const QString kCardTitleKey = QStringLiteral("T3");
const QString kCardAnchorIcon = QStringLiteral("live_主播图标.png");
const QString kCardPlayPicture = QStringLiteral("live_视频封面播放按钮");
const QString kCountUnit = QStringLiteral("W");
constexpr double kCoverHeight = 102;  // hp
constexpr double kBarHeight = 20;     // hp
constexpr double kIconWidth = 20;     // wp
constexpr double kCountInset = 5;     // wp
constexpr double kTitleRise = 27;     // hp
constexpr double kTitleHeight = 20;   // hp
constexpr double kBarFont = 10;
constexpr double kTitleFont = 13;
// The small video placeholder.
constexpr int kCoverPlaceholderType = 11;
constexpr qint64 kPlainCountLimit = 9999;
constexpr float kCountScale = 10000.f;
constexpr double kSmallestFraction = 0.01;

// The leading integer of the text, as a number reader takes it: blanks,
// a sign, digits; 0 when there are none.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    qint64 value = 0;
    for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // Stops before value * 10 + 9 could overflow and returns the limit of the matching sign.
        // The check ignores the actual digit, so a number within a few units of the limit is also
        // taken as the limit.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}

// Below a million the count in ten thousands has at most six significant
// digits, which a float keeps exactly as its shortest decimal: the text can
// be cut from the integer itself. `fraction` is the float's verdict on
// whether hundredths show.
constexpr qint64 kExactDecimalLimit = 1000000;

// Expects 10000 to 999999, so the whole part has one or two digits. 123456 gives 12 and 1234 % 100
// = 34, hence "12.34W"; 10500 gives "1.05W".
QString tenThousandsText(qint64 n, bool fraction)
{
    char16_t text[16];
    int length = 0;
    const int whole = int(n / 10000);
    if (whole >= 10)
        text[length++] = char16_t(u'0' + whole / 10);
    text[length++] = char16_t(u'0' + whole % 10);
    const int hundredths = int(n / 100 % 100);
    // Both must agree. For 10100 the integer says 01, but 1.01 as a float lies slightly below
    // 1.01, the difference falls short of 0.01, and the text is "1W".
    if (fraction && hundredths > 0) {
        text[length++] = u'.';
        text[length++] = char16_t(u'0' + hundredths / 10);
        // A zero in the last place is dropped: 15000 gives 50 hundredths and reads "1.5W".
        if (hundredths % 10)
            text[length++] = char16_t(u'0' + hundredths % 10);
    }
    text[length++] = u'W';
    return QString(reinterpret_cast<const QChar *>(text), length);
}

ui::Label *barLabel(const ui::Rect &frame)
{
    auto *label = new ui::Label(frame);
    label->setFont(ui::Font::systemFont(kBarFont));
    label->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(label, kCardBarTextKey);
    return label;
}

} // namespace

TNBLiveRoomView::TNBLiveRoomView(const ui::Rect &frame) : ui::View(frame)
{
    // Positions are worked out from the frame as it is now, so the card must be created at its
    // final size.
    configSubView();
}

TNBLiveRoomView::~TNBLiveRoomView() = default;

void TNBLiveRoomView::configSubView()
{
    using livedesign::hp;
    using livedesign::wp;
    const double w = frame().width();
    const double h = frame().height();
    const ui::Rect coverFrame(0, 0, w, hp(kCoverHeight));
    m_imageView = new ui::ImageView(coverFrame);
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    addSubview(m_imageView);

    // The bar is a child of the cover picture and sits along its lower edge, so its own children
    // are placed relative to the bar.
    auto *bar = new ui::View(ui::Rect(0, coverFrame.height() - hp(kBarHeight), w, hp(kBarHeight)));
    kxconfig::setConfigBackground(bar, kCardBarKey);
    m_imageView->addSubview(bar);
    auto *icon = new ui::ImageView(ui::Rect(0, 0, wp(kIconWidth), hp(kBarHeight)));
    icon->setImage(ui::imageNamed(kCardAnchorIcon));
    icon->setContentMode(ui::ContentMode::Center);
    bar->addSubview(icon);
    m_authorNameLab = barLabel(ui::Rect(icon->frame().maxX(), 0, 3 * w / 4, hp(kBarHeight)));
    bar->addSubview(m_authorNameLab);
    // Moved left by the inset at full quarter width, so the right-aligned number ends wp(5) before
    // the card's edge.
    m_watchCountLab = barLabel(ui::Rect(3 * w / 4 - wp(kCountInset), 0, w / 4, bar->frame().height()));
    m_watchCountLab->setTextAlignment(ui::TextAlignment::Right);
    m_watchCountLab->setText(QStringLiteral("0"));
    bar->addSubview(m_watchCountLab);

    // Measured from the card's bottom and not from the cover, so extra card height widens the
    // space between cover and title.
    m_titleLab = new ui::Label(ui::Rect(0, h - hp(kTitleRise), w, hp(kTitleHeight)));
    m_titleLab->setBackgroundColor(Qt::transparent);
    m_titleLab->setFont(ui::Font::systemFont(kTitleFont));
    kxconfig::setConfigText(m_titleLab, kCardTitleKey);
    addSubview(m_titleLab);

    // Added after the cover so that it lies on top and receives the taps, the bar included. It
    // spans the cover only; the title below is outside it.
    m_coverButton = new ui::Button(coverFrame);
    m_coverButton->setImage(ui::imageNamed(kCardPlayPicture), ui::ControlStateNormal);
    m_coverButton->addTarget(ui::TouchUpInside, this, [this] { clickRoomBtn(); });
    addSubview(m_coverButton);
}

// Four strings in a row: a swapped pair would still compile, so keep the order cover, name, title,
// count in both setters.
void TNBLiveRoomView::fill(const QString &cover, const QString &name, const QString &title, const QString &count)
{
    kxwebimage::kx_setImageWithURL(m_imageView, cover, kCoverPlaceholderType);
    m_authorNameLab->setText(name);
    m_titleLab->setText(title);
    m_watchCountLab->setText(watchCountText(count));
}

// A null room is stored too, but the card keeps the picture and texts it had, and a tap then hands
// the null to the callback.
void TNBLiveRoomView::setData(const std::shared_ptr<TNBLiveRoomData> &room)
{
    m_data = room;
    m_isFocusRoomData = false;
    if (room)
        fill(room->room_cover, room->anchor, room->title, room->platform_watch_count);
}

// The record set through setData is left in place; the flag alone makes this one count.
void TNBLiveRoomView::setFocusRoomData(const std::shared_ptr<KXLiveFocesData> &room)
{
    m_focusRoomData = room;
    m_isFocusRoomData = true;
    if (room)
        fill(room->room_cover, room->anchor_name, room->room_name, room->platform_watch_count);
}

void TNBLiveRoomView::clickRoomBtn()
{
    // Copies: the handler may push a screen that replaces this card's row.
    if (m_isFocusRoomData) {
        // Without a callback for followed rooms the tap does nothing; the other callback isn't
        // tried.
        if (const ClickFocusRoomBlock block = m_clickFocusRoomBlock)
            block(m_focusRoomData);
    } else if (const ClickRoomBlock block = m_clickRoomBlock) {
        block(m_data);
    }
}

// Up to 9999 the text comes back untouched, and so does one without a leading number, which reads
// as 0. Above that the integer decides: "12345" becomes "1.23W".
QString TNBLiveRoomView::watchCountText(const QString &count)
{
    const qint64 n = leadingInteger(count);
    if (n <= kPlainCountLimit)
        return count;
    const float a = float(n) / kCountScale;
    const float k = std::trunc(a);
    const bool fraction = double(a - k) >= kSmallestFraction;
    if (n < kExactDecimalLimit)
        return tenThousandsText(n, fraction);
    // From a million on the text is cut from the float: 1234567 gives 123.4567 and reads
    // "123.45W".
    if (fraction)
        return notRounding(a, 2, kCountUnit);
    // Whole ten thousands: the digits and the unit in one text.
    char digits[32];
    // 2000000 gives 200 and reads "200W". Even the largest count, divided by ten thousand, fits
    // both the integer and the buffer.
    const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, qint64(k));
    if (failed != std::errc())
        return kCountUnit;
    return QLatin1StringView(digits, qsizetype(end - digits)) + kCountUnit;
}

QString TNBLiveRoomView::notRounding(float value, int afterPoint, const QString &unit)
{
    // The single-precision number as its shortest decimal text, then cut in
    // the text: no binary rounding can push a digit either way.
    char digits[64];
    // Fixed format keeps an exponent out of the text, which the search for the decimal point
    // relies on.
    const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (failed != std::errc())
        return unit;
    std::string_view text(digits, size_t(end - digits));
    const size_t point = text.find('.');
    if (point != std::string_view::npos) {
        // For 123.4567 and two places the point is at index 3, so 3 + 1 + 2 = 6 characters remain:
        // "123.45". A negative number of places counts as 0.
        text = text.substr(0, std::min(text.size(), point + 1 + size_t(std::max(afterPoint, 0))));
        // Runs only when there is a point, which also ends the loop at the latest, so the zeros of
        // a whole number such as 100 survive.
        while (text.back() == '0')
            text.remove_suffix(1);
        if (text.back() == '.')
            text.remove_suffix(1);
    }
    // A small negative value can lose all its digits: -0.001 is cut to "-0.00", trimmed to "-0"
    // and shown as "0".
    if (text == "-0")
        text = "0";
    return QLatin1StringView(text.data(), qsizetype(text.size())) + unit;
}
