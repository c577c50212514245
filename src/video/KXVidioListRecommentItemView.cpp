#include "video/KXVidioListRecommentItemView.h"

#include "video/VideoNumberText.h"

#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/kxdate.h"
#include "core/kximage.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/ContentMode.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

#include <QPainter>
#include <QPointer>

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
    : ui::Button(kTileNibFrame),
      m_title(ui::Font::systemFont(kTileTitleFontSize), ui::TextAlignment::Natural, ui::LineBreakMode::TruncateTail),
      m_likeCount(ui::Font::systemFont(kTileFootFontSize), ui::TextAlignment::Natural, ui::LineBreakMode::TruncateMiddle),
      m_time(ui::Font::systemFont(kTileFootFontSize), ui::TextAlignment::Right, ui::LineBreakMode::TruncateTail)
{
    m_cover = new ui::ImageView();
    m_cover->setClipsToBounds(true);
    m_cover->setUserInteractionEnabled(false);
    // Drawn by the tile while it shows a still picture (see drawCover()).
    m_cover->setHidden(true);
    addSubview(m_cover);
    addTarget(ui::TouchUpInside, this, [this] { itemViewClicked(); });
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
    viewSwitchTheme();
}

void KXVidioListRecommentItemView::viewSwitchTheme()
{
    m_flatFills.clear();
    for (const auto &[key, state] : {std::pair(kTileNormalKey, ui::ControlStateNormal),
                                     std::pair(kTileHighlightedKey, ui::ControlStateHighlighted)}) {
        const ui::Image fill = tileFill(key);
        setBackgroundImage(fill, state);
        const QColor color = KXAppEngine::colorForColorKey(key);
        if (!fill.isNull() && color.alpha() == 255)
            m_flatFills.push_back({fill.qimage().cacheKey(), color});
    }
    m_title.setColor(KXAppEngine::colorForColorKey(kTileTitleKey));
    const QColor quiet = KXAppEngine::colorForColorKey(kTileQuietKey);
    // A button without a title colour of its own writes its title in white.
    m_likeCount.setColor(quiet.isValid() ? quiet : QColor(Qt::white));
    m_time.setColor(quiet);
    m_likeIcon = ui::imageNamed(kTileLikePicture);
    likeCountNeedsPlacing();
    setNeedsDisplay();
}

void KXVidioListRecommentItemView::setItemFrame(const ui::Rect &frame)
{
    setFrame(frame);
    setNeedsLayout();
}

void KXVidioListRecommentItemView::layoutSubviews()
{
    ui::Button::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double coverHeight = std::max(0.0, h - kTileTextBand);
    if (m_cover->frame() != ui::Rect(0, 0, w, coverHeight)) {
        m_cover->setFrame(ui::Rect(0, 0, w, coverHeight));
        setNeedsDisplay();
    }
    const double textWidth = std::max(0.0, w - 2 * kTileTextInset);
    const double footY = h - kTileFootBottom - kTileFootHeight;
    bool moved = m_title.setFrame(ui::Rect(kTileTextInset, coverHeight + kTileTitleY, textWidth, kTileTitleHeight));
    const ui::Rect like(kTileTextInset, footY, textWidth / 2, kTileFootHeight);
    moved |= m_time.setFrame(ui::Rect(kTileTextInset + textWidth / 2, footY, textWidth / 2, kTileFootHeight));
    if (like != m_likeFrame || m_likeCountUnplaced) {
        m_likeFrame = like;
        placeLikeCount();
        m_likeCountUnplaced = false;
        moved = true;
    }
    if (moved)
        setNeedsDisplay();
}

// The count's frame follows its line: placed at the next layout, so that a
// tile bound before its first layout lays the line out once, in its room.
void KXVidioListRecommentItemView::likeCountNeedsPlacing()
{
    m_likeCountUnplaced = true;
    setNeedsLayout();
}

// The icon at the left of the like area, centred in its height and squeezed
// into it when larger; the count after it, past a 5-point inset, as wide as
// it needs within what is left, centred in the height. The count is laid
// out once, in the room it may take, and its frame fitted to the line.
void KXVidioListRecommentItemView::placeLikeCount()
{
    const ui::Rect area = m_likeFrame;
    const ui::Size picture = m_likeIcon.isNull() ? ui::Size() : m_likeIcon.size();
    const ui::Size icon(std::min(picture.width, std::max(0.0, area.width())),
                        std::min(picture.height, std::max(0.0, area.height())));
    m_likeIconFrame = ui::Rect(area.x(), area.y() + (area.height() - icon.height) / 2, icon.width, icon.height);
    const ui::Rect titleArea(area.x() + kTileLikeTitleInset, area.y(), area.width() - kTileLikeTitleInset,
                             area.height());
    const double room = std::max(0.0, titleArea.width() - icon.width);
    const double height = std::max(0.0, titleArea.height());
    m_likeCount.setLayoutSize(ui::Size(room, height));
    const ui::Size fits = m_likeCount.fittedSize();
    const ui::Size title(std::min(fits.width, room), std::min(fits.height, height));
    if (title.width <= 0 && title.height <= 0) {
        m_likeCount.setFrame(ui::Rect(titleArea.center(), ui::Size()));
        return;
    }
    m_likeCount.setFrame(ui::Rect(titleArea.x() + icon.width, titleArea.y() + (titleArea.height() - title.height) / 2,
                                  title.width, title.height));
    // A line the room did not place at its left (a right-to-left text) sits
    // elsewhere in the fitted frame: laid out there again, as a label would.
    const std::vector<ui::TextFrameLine> &lines = m_likeCount.textFrame().lines();
    if (!lines.empty() && lines.front().origin.x != 0)
        m_likeCount.setLayoutSize(std::nullopt);
}

// The fills are pictures of one opaque colour: filled with that colour, the
// same pixels come out without a picture scaled over the tile.
void KXVidioListRecommentItemView::drawFill(QPainter &painter, const ui::Rect &rect)
{
    const ui::Image shown = displayedBackgroundImage();
    if (!shown.isNull())
        for (const FlatFill &flat : m_flatFills)
            if (shown.qimage().cacheKey() == flat.pixels) {
                painter.fillRect(backgroundRectForBounds(bounds()).toQRectF(), flat.color);
                return;
            }
    ui::Button::drawRect(painter, rect);
}

void KXVidioListRecommentItemView::drawRect(QPainter &painter, const ui::Rect &rect)
{
    drawFill(painter, rect);
    if (!m_likeIcon.isNull() && m_likeIconFrame.intersects(rect)) {
        painter.save();
        painter.setClipRect(m_likeIconFrame.toQRectF(), Qt::IntersectClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_likeIcon.draw(painter,
                        ui::rectForContentMode(ui::ContentMode::ScaleAspectFit, m_likeIcon.size(), m_likeIconFrame));
        painter.restore();
    }
    m_title.draw(painter, rect);
    m_likeCount.draw(painter, rect);
    m_time.draw(painter, rect);
    drawCover(painter, rect);
}

// The cover as its own view would draw itself over the tile: its field
// (which reaches the pixels its edges partly cover, past the tile's own
// clip), then its picture by its content mode, cut at its bounds.
void KXVidioListRecommentItemView::drawCover(QPainter &painter, const ui::Rect &rect)
{
    const ui::Rect frame = m_cover->frame();
    if (!m_cover->isHidden() || !frame.intersects(rect))
        return;
    painter.save();
    const QColor field = m_cover->backgroundColor();
    if (field.isValid() && field.alpha() > 0) {
        painter.setClipping(false);
        painter.fillRect(frame.toQRectF(), field);
    }
    const ui::Image shown = m_cover->displayedImage();
    if (!shown.isNull()) {
        painter.setClipRect(frame.toQRectF(), Qt::ReplaceClip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const ui::Rect picture = ui::rectForContentMode(m_cover->contentMode(), shown.size(), frame);
        coverPicture(painter, shown, picture).draw(painter, picture);
    }
    painter.restore();
}

// Decoded pictures keep their alpha apart from the colour, and each draw of
// one converts every pixel it samples: a scroll draws the cover strip by
// strip. Drawn at half its width or wider, the premultiplied copy gives the
// same pixels sooner (narrower, the painter samples such a copy another way,
// to other pixels). The copy is made once for each picture the cover shows:
// the placeholder stays for good.
const ui::Image &KXVidioListRecommentItemView::coverPicture(const QPainter &painter, const ui::Image &shown,
                                                            const ui::Rect &target)
{
    const QTransform device = painter.deviceTransform();
    if (shown.qimage().format() != QImage::Format_ARGB32 || shown.isStretchable()
        || device.type() > QTransform::TxScale
        || 2 * target.width() * std::abs(device.m11()) < shown.qimage().width())
        return shown;
    if (shown.qimage().cacheKey() != m_coverPicture.qimage().cacheKey()) {
        m_coverPicture = shown;
        m_coverCopy = ui::Image(shown.qimage().convertToFormat(QImage::Format_ARGB32_Premultiplied), shown.scale());
    }
    return m_coverCopy;
}

// The same pixels (by identity first: a new picture is never compared
// pixel by pixel), mode and field, drawn by the same view.
bool KXVidioListRecommentItemView::CoverLook::operator==(const CoverLook &o) const
{
    return image.qimage().cacheKey() == o.image.qimage().cacheKey() && image == o.image && mode == o.mode
           && field == o.field && drawnByTile == o.drawnByTile;
}

// A moving picture plays in the cover's own view; a still one is drawn
// by the tile, which repaints the cover's area for it when what it shows
// changed: a load that ends without a picture leaves the tile as it was.
void KXVidioListRecommentItemView::coverDidChange()
{
    m_cover->setHidden(!m_cover->isAnimating());
    CoverLook look{m_cover->displayedImage(), m_cover->contentMode(), m_cover->backgroundColor(), m_cover->isHidden()};
    if (m_coverLook == look)
        return;
    m_coverLook = std::move(look);
    setNeedsDisplayInRect(m_cover->frame());
}

void KXVidioListRecommentItemView::setData(Record data)
{
    m_data = std::move(data);
    std::shared_ptr<KXVideoLisModeltDataVideos> video = m_data ? m_data->videos.recordAt(0) : nullptr;
    const QString address = video ? video->image_url : QString();
    loadCover(address);
    bool changed = m_title.setText(m_data ? m_data->title : QString());
    if (m_likeCount.setText(m_data ? m_data->good_count : QString())) {
        likeCountNeedsPlacing();
        changed = true;
    }
    changed |= m_time.setText(formatteStringSince1970(m_data ? VideoNumberText::numberOf(m_data->update_time) : 0));
    if (changed)
        setNeedsDisplay();
}

void KXVidioListRecommentItemView::loadCover(const QString &address)
{
    // No address loads nothing: the placeholder shows, centred, and the
    // loader is not asked to fail (and be asked again) for it.
    if (address.isEmpty()) {
        kxwebimage::kx_setPlaceholder(m_cover, kxplaceholder::imageWithType(kTileCoverPlaceholder));
        coverDidChange();
        return;
    }
    m_cover->setContentMode(ui::ContentMode::ScaleToFill);
    QPointer<KXVidioListRecommentItemView> tile = this;
    kxwebimage::kx_setImageWithURL(m_cover, address, kTileCoverPlaceholder,
                                   [tile, address](const img::LoadResult &result) {
                                       if (!tile)
                                           return;
                                       const bool loaded = !result.image.isNull() && result.url.toString() == address;
                                       tile->m_cover->setContentMode(loaded ? ui::ContentMode::ScaleToFill
                                                                            : ui::ContentMode::Center);
                                       tile->coverDidChange();
                                   });
    coverDidChange();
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
