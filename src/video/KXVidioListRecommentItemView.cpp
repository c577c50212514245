#include "video/KXVidioListRecommentItemView.h"

#include "video/VideoNumberText.h"

#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kximage.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString kTileNormalKey = QStringLiteral("B2");
const QString kTileHighlightedKey = QStringLiteral("B3");
const QString kTileTitleKey = QStringLiteral("T3");
const QString kTileQuietKey = QStringLiteral("T2");
const QString kTileLikePicture = QStringLiteral("动态-赞-常态");
const QString kTileSecondsAgo = QStringLiteral("秒前");
const ui::Rect kTileNibFrame(0, 0, 100, 100);
constexpr int kTileCoverPlaceholder = 6;
// Below the cover: the title line, then the likes and the time.
constexpr double kTileTextBand = 46;
constexpr double kTileTextInset = 6;
constexpr double kTileTitleY = 5;
constexpr double kTileTitleHeight = 16;
constexpr double kTileFootHeight = 14;
constexpr double kTileFootBottom = 5;
constexpr double kTileTitleFontSize = 13;
constexpr double kTileFootFontSize = 11;
constexpr double kTileLikeTitleInset = 5;
constexpr double kTileSecondsShown = 60;
// Day and night of each fill, with room for a theme or two more.
constexpr std::size_t kTileFillsKept = 8;
// Below 2^63, so the conversion to a 64-bit count is defined.
constexpr double kTileLargestMilliseconds = 9.2e18;

// Every tile of a page shows the same two fills: made once per colour and
// screen scale, shared by all (an image's pixels are shared on copy).
ui::Image tileFill(const QString &key)
{
    struct Fill {
        QRgba64 color;
        double scale;
        ui::Image image;
    };
    static std::vector<Fill> fills;
    const QColor color = KXAppEngine::colorForColorKey(key);
    const double scale = ui::Screen::scale();
    for (const Fill &fill : fills)
        if (fill.color == color.rgba64() && fill.scale == scale && color.isValid())
            return fill.image;
    ui::Image image = kximage::ky_imageWithColor(color);
    if (color.isValid() && fills.size() < kTileFillsKept)
        fills.push_back({color.rgba64(), scale, image});
    return image;
}

// "<before>h<middle>m<after>", written straight: each tile of a page shows one.
QString tileTimeText(QStringView before, int first, QStringView middle, int second, QStringView after)
{
    QString text;
    text.reserve(before.size() + middle.size() + after.size() + 4);
    text.append(before);
    VideoNumberText::appendInteger(text, first);
    text.append(middle);
    VideoNumberText::appendInteger(text, second);
    text.append(after);
    return text;
}

} // namespace

KXVidioListRecommentItemView::KXVidioListRecommentItemView()
    : ui::View(kTileNibFrame)
{
    m_background = new ui::Button(kTileNibFrame);
    addSubview(m_background);
    m_cover = new ui::ImageView();
    m_cover->setClipsToBounds(true);
    m_cover->setUserInteractionEnabled(false);
    addSubview(m_cover);
    m_title = new ui::Label();
    m_title->setFont(ui::Font::systemFont(kTileTitleFontSize));
    addSubview(m_title);
    m_like = new ui::Button();
    m_like->titleLabel()->setFont(ui::Font::systemFont(kTileFootFontSize));
    m_like->setUserInteractionEnabled(false);
    m_like->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    addSubview(m_like);
    m_time = new ui::Label();
    m_time->setFont(ui::Font::systemFont(kTileFootFontSize));
    m_time->setTextAlignment(ui::TextAlignment::Right);
    addSubview(m_time);
    m_background->addTarget(ui::TouchUpInside, this, [this] { itemViewClicked(); });
}

KXVidioListRecommentItemView::~KXVidioListRecommentItemView() = default;

KXVidioListRecommentItemView *KXVidioListRecommentItemView::loadFromNib()
{
    auto *view = new KXVidioListRecommentItemView();
    view->awakeFromNib();
    return view;
}

void KXVidioListRecommentItemView::awakeFromNib()
{
    setFrame(kTileNibFrame);
    setBackgroundColor(Qt::transparent);
    m_background->setBackgroundImage(tileFill(kTileNormalKey), ui::ControlStateNormal);
    m_background->setBackgroundImage(tileFill(kTileHighlightedKey), ui::ControlStateHighlighted);
    kxconfig::setConfigText(m_title, kTileTitleKey);
    m_like->setImage(ui::imageNamed(kTileLikePicture), ui::ControlStateNormal);
    m_like->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_like->setTitleEdgeInsets(ui::EdgeInsets(0, kTileLikeTitleInset, 0, 0));
    kxconfig::setConfigNText(m_like, kTileQuietKey);
    kxconfig::setConfigText(m_time, kTileQuietKey);
}

void KXVidioListRecommentItemView::setItemFrame(const ui::Rect &frame)
{
    setFrame(frame);
    setNeedsLayout();
}

void KXVidioListRecommentItemView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double coverHeight = std::max(0.0, h - kTileTextBand);
    m_background->setFrame(ui::Rect(0, 0, w, h));
    m_cover->setFrame(ui::Rect(0, 0, w, coverHeight));
    const double textWidth = std::max(0.0, w - 2 * kTileTextInset);
    m_title->setFrame(ui::Rect(kTileTextInset, coverHeight + kTileTitleY, textWidth, kTileTitleHeight));
    const double footY = h - kTileFootBottom - kTileFootHeight;
    m_like->setFrame(ui::Rect(kTileTextInset, footY, textWidth / 2, kTileFootHeight));
    m_time->setFrame(ui::Rect(kTileTextInset + textWidth / 2, footY, textWidth / 2, kTileFootHeight));
}

void KXVidioListRecommentItemView::setData(Record data)
{
    m_data = std::move(data);
    std::shared_ptr<KXVideoLisModeltDataVideos> video = m_data ? m_data->videos.recordAt(0) : nullptr;
    const QString address = video ? video->image_url : QString();
    m_cover->setContentMode(ui::ContentMode::ScaleToFill);
    QPointer<ui::ImageView> cover = m_cover;
    kxwebimage::kx_setImageWithURL(m_cover, address, kTileCoverPlaceholder,
                                   [cover, address](const img::LoadResult &result) {
                                       if (!cover)
                                           return;
                                       const bool loaded = !result.image.isNull() && !address.isEmpty()
                                                           && result.url.toString() == address;
                                       cover->setContentMode(loaded ? ui::ContentMode::ScaleToFill
                                                                    : ui::ContentMode::Center);
                                   });
    // No address loads nothing: the placeholder stays, centred.
    if (address.isEmpty())
        m_cover->setContentMode(ui::ContentMode::Center);
    m_title->setText(m_data ? m_data->title : QString());
    m_like->setTitle(m_data ? m_data->good_count : QString(), ui::ControlStateNormal);
    m_time->setText(formatteStringSince1970(m_data ? VideoNumberText::numberOf(m_data->update_time) : 0));
}

void KXVidioListRecommentItemView::itemViewClicked()
{
    if (m_itemClicked)
        m_itemClicked(m_data);
}

QString KXVidioListRecommentItemView::formatteStringSince1970(double secondsSince1970)
{
    const qint64 nowMs = KXClock::nowMSecsSinceEpoch();
    const double difference = std::fabs(nowMs / 1000.0 - secondsSince1970);
    if (difference < kTileSecondsShown) {
        QString text;
        VideoNumberText::appendInteger(text, difference == 0.0 ? 1 : int(difference));
        return text.append(kTileSecondsAgo);
    }
    // Every tile of a page asks: the local days already found answer
    // without a time-zone lookup for each.
    const double milliseconds = std::round(secondsSince1970 * 1000);
    std::optional<kxdate::LocalDateTime> date, today;
    if (std::isfinite(milliseconds) && std::fabs(milliseconds) < kTileLargestMilliseconds) {
        date = kxdate::localDateTimeOfMilliseconds(qint64(milliseconds));
        today = kxdate::localDateTimeOfMilliseconds(nowMs);
    }
    // A time that is no number or lies beyond any calendar is no date.
    if (!date || !today)
        return QString();
    if (date->date == today->date)
        return tileTimeText(u"今天", date->time.hour(), u"点", date->time.minute(), u"分");
    if (date->date == today->date.addDays(-1))
        return tileTimeText(u"昨天", date->time.hour(), u"点", date->time.minute(), u"分");
    return tileTimeText(u"", date->date.month(), u"月", date->date.day(), u"日");
}

const QString &KXVidioListRecommentItemView::shortFormatter()
{
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}
