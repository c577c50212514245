/*
 * Draws a winding road of reward tiers and stands markers on it for the start, the current tier,
 * the next tier and the last one, with an arrow between current and next. A new model picks the
 * step weights and a state from 0 to 3, which decides the markers shown. Layout turns tiers into
 * fractions of the road and parks the shown markers there with frozen path animations; painting
 * places the arrow and draws background and road, from a cached bitmap where it can. The scale
 * ratio must be set before the road path is first asked for, as the path is built from it once.
 */
#include "guess/screens/GuessProfitMapView.h"

#include "guess/BetMapModel.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/kxcolor.h"

#include "image/ImageViewLoading.h"

#include "ui/LayerAnimation.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

const QString kMapPathColor = QStringLiteral("232637");
const QString kMapHighlightColor = QStringLiteral("fff229");
const QString kMapTextKey = QStringLiteral("T3");
const QString kMapBackgroundPicture = QStringLiteral("流程图背景");
const QString kMapLeadPicture = QStringLiteral("初始");
const QString kMapCursorPicture = QStringLiteral("当前位置");
const QString kMapNextPicture = QStringLiteral("未解锁");
const QString kMapFinalPicture = QStringLiteral("最高");
const QString kMapFinalReachedPicture = QStringLiteral("到达最高");
const QString kMapArrowPicture = QStringLiteral("箭头提示");
const QString kMapAvatarFallbackPicture = QStringLiteral("动态-头像");
const QString kMapLeadText = QStringLiteral("无奖励");
const QString kMapCursorText = QStringLiteral("无\n当前奖励");
const QString kMapNextText = QStringLiteral("\n下一阶段");
const QString kMapNextTopText = QStringLiteral("夺宝排名前10");
const QString kMapFinalText = QStringLiteral("最高奖励");
const QString kMapFinalTopText = QStringLiteral("\n");
const QString kMapCursorFormat = QStringLiteral("%1\n当前奖励");
const QString kMapNextFormat = QStringLiteral("%1\n下一阶段");
const QString kMapFinalFormat = QStringLiteral("%1\n最高奖励");
const QString kMapArrowKey = QStringLiteral("arow");

// Screen-width fractions and design units of the road (307 units wide).
constexpr double kMapMarginFraction = 0.12;       // the road's margins together
constexpr double kMapMarkerFraction = 0.0986667;  // a marker's width
constexpr double kMapOriginXFraction = 1.0 / 15;
constexpr double kMapOriginYFraction = 0.048;     // above the vertical middle
constexpr double kMapRoadWidthFraction = 0.04;    // also the foot of a marker
constexpr double kMapRoadUnits = 307;
// Distance from the final marker's bottom edge up to the point that stands on the road; it
// replaces the road-width foot the other markers use.
constexpr double kMapFinalFoot = 7;
constexpr double kMapNextTopOffset = 15;
constexpr double kMapLastFraction = 0.99;

// Starting values for a marker's text label. The frame's origin doesn't last, as the label is
// centred on its marker after fitting, but its width is what the text is first fitted to.
struct DescriptionStyle {
    ui::Rect frame;
    int lines;
    double fontSize;
};
constexpr DescriptionStyle kMapUnderLabel{{0, 25, 75, 50}, 2, 9};
constexpr DescriptionStyle kMapTopLabel{{0, 25, 50, 50}, 0, 11};

// The places of the 7-tier road, by tier; the next marker keeps its own
// distance ahead of the current one.
constexpr std::array<double, 8> kMapSevenTierPlaces{0, 1, 2, 3, 3.5, 4.5, 5.5, 6};
constexpr double kMapSevenNextLowGap = 2.2;
constexpr double kMapSevenNextGap = 1.5;
const std::vector<float> kMapSevenWeights{1.0f, 1.4f, 1.2f, 0.9f, 1.1f, 0.8f, 0.8f};
// Lengths of the successive steps, added up to reach a tier. With eight tiers, tier 3 stands at
// 0.9 + 1.5 + 1.4 = 3.8 of 8, which is 0.475 of the road; even steps would put it at 0.375.
const std::vector<float> kMapEightWeights{0.9f, 1.5f, 1.4f, 1.1f, 0.9f, 0.8f, 0.7f, 0.6f};

// The avatar squares on the two marker pictures, in their points.
constexpr ui::Rect kMapCursorAvatar{6.5, 2, 20, 20};
constexpr ui::Rect kMapFinalAvatar{9, 22, 30, 30};

double screenWidth()
{
    return ui::Screen::bounds().width();
}

// The labels are found by tag, so a marker needs no fields for them. Null means no marker or no
// such label, and callers test for it.
ui::Label *descriptionLabel(ui::ImageView *marker, int tag)
{
    return qobject_cast<ui::Label *>(marker ? marker->viewWithTag(tag) : nullptr);
}

// Draws the base picture and over it the head, cut to the ellipse inside the square. A missing
// base comes back as it is; a missing head leaves the base without an avatar.
ui::Image mergeAvatar(const QString &baseName, const ui::Image &head, const ui::Rect &square)
{
    const ui::Image base = ui::imageNamed(baseName);
    if (base.isNull())
        return base;
    const double scale = ui::Screen::scale();
    const QSize pixels = base.qimage().size();
    // The canvas has the base's pixels as points, so the square, given in the
    // base's points, is scaled up by the screen's scale.
    QImage canvas(QSize(int(pixels.width() * scale), int(pixels.height() * scale)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the canvas is passed on, as an image must not be
        // handed over while it is still being painted.
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        base.draw(painter, ui::Rect(0, 0, pixels.width(), pixels.height()));
        // At a screen scale of 2 the cursor's square of 20 by 20 at (6.5, 2) becomes 40 by 40 at
        // (13, 4), matching a base drawn at its pixel size.
        const ui::Rect circle(square.x() * scale, square.y() * scale, square.width() * scale,
                              square.height() * scale);
        QPainterPath clip;
        clip.addEllipse(circle.toQRectF());
        painter.setClipPath(clip);
        if (!head.isNull())
            head.draw(painter, circle);
    }
    return ui::Image(canvas, scale);
}

} // namespace

GuessProfitMapView::GuessProfitMapView(const ui::Rect &frame)
    : ui::View(frame)
{
    initSetup();
}

GuessProfitMapView::~GuessProfitMapView() = default;

void GuessProfitMapView::initSetup()
{
    setBackgroundColor(Qt::transparent);
    // The labels hang above and below their markers, and markers stand at the road's very ends, so
    // they may reach past this view's edges.
    setClipsToBounds(false);
    m_pathColor = kxcolor::kx_colorWithHexString(kMapPathColor);
}

// --- markers ---------------------------------------------------------------------

ui::ImageView *GuessProfitMapView::imgViewWithImgName(const QString &name, const QString &description,
                                                      const QString &topDescription, double decorateWidth,
                                                      bool highLight)
{
    const ui::Image picture = ui::imageNamed(name);
    const ui::Size size = picture.size();
    // The height follows the picture's proportions; a picture without a width gives a square
    // marker instead of a division by zero.
    const double height = size.width > 0 ? decorateWidth * size.height / size.width : decorateWidth;
    auto *marker = new ui::ImageView(ui::Rect(0, 0, decorateWidth, height));
    marker->setImage(picture);
    // The anchor is the point that lands on the road. On a screen 375 wide the road is 15 thick,
    // so a marker 50 high gets an anchor at 1 - 15/50 = 0.7 of its height, one road width above
    // its foot.
    if (height > 0)
        marker->setAnchorPoint({0.5, 1 - kMapRoadWidthFraction * screenWidth() / height});
    const auto label = [marker](const DescriptionStyle &style, int tag, const QString &text) {
        auto *made = new ui::Label(style.frame);
        made->setTag(tag);
        made->setNumberOfLines(style.lines);
        made->setFont(ui::Font::systemFont(style.fontSize));
        made->setTextAlignment(ui::TextAlignment::Center);
        made->setBackgroundColor(Qt::transparent);
        made->setText(text);
        made->sizeToFit();
        marker->addSubview(made);
        return made;
    };
    ui::Label *under = label(kMapUnderLabel, DescriptionTag, description);
    under->setCenter({decorateWidth / 2, height + under->frame().height() / 2});
    // Tests for null, not for empty: a null text makes a marker without a top label for good,
    // while the final marker's lone line break still makes one that can be filled later.
    if (!topDescription.isNull()) {
        ui::Label *top = label(kMapTopLabel, TopDescriptionTag, topDescription);
        top->setCenter({decorateWidth / 2, -top->frame().height() / 2});
    }
    setupImgV(marker, highLight);
    return marker;
}

ui::ImageView *GuessProfitMapView::imgViewWithImgName(const QString &name, const QString &description,
                                                      const QString &topDescription, bool highLight)
{
    return imgViewWithImgName(name, description, topDescription, kMapMarkerFraction * screenWidth(), highLight);
}

ui::ImageView *GuessProfitMapView::imgViewWithImgName(const QString &name, const QString &description,
                                                      bool highLight)
{
    return imgViewWithImgName(name, description, QString(), highLight);
}

// Recolours both labels together, skipping one the marker doesn't have, so the same call serves
// markers with and without a top text.
void GuessProfitMapView::setupImgV(ui::ImageView *marker, bool highLight)
{
    const QColor color = highLight ? kxcolor::kx_colorWithHexString(kMapHighlightColor)
                                   : KXAppEngine::colorForColorKey(kMapTextKey);
    for (int tag : {DescriptionTag, TopDescriptionTag})
        if (ui::Label *label = descriptionLabel(marker, tag))
            label->setTextColor(color);
}

void GuessProfitMapView::setupImgV(ui::ImageView *marker, const QString &description,
                                   const QString &topDescription, double topOffset)
{
    if (!marker)
        return;
    const ui::Rect bounds = marker->bounds();
    // Each record sets mostly the texts the labels show already, and measuring
    // a text again is what costs: an unchanged one keeps its fitted size.
    if (ui::Label *top = descriptionLabel(marker, TopDescriptionTag)) {
        if (top->text() != topDescription) {
            ui::Rect frame = top->frame();
            // Back to the design width of 50 first, so the new text is fitted from there and not
            // from the width the previous text shrank or grew to.
            frame.size.width = kMapTopLabel.frame.width();
            top->setFrame(frame);
            top->setText(topDescription);
            top->sizeToFit();
        }
        // Done even when the text is unchanged, because the offset can differ between calls. A
        // positive offset moves the label down, towards the marker.
        top->setCenter({bounds.midX(), bounds.minY() - top->frame().height() / 2 + topOffset});
    }
    if (ui::Label *under = descriptionLabel(marker, DescriptionTag)) {
        if (under->text() != description) {
            under->setText(description);
            under->sizeToFit();
        }
    }
}

void GuessProfitMapView::setupImgV(ui::ImageView *marker, const QString &description,
                                   const QString &topDescription)
{
    setupImgV(marker, description, topDescription, 0);
}

// Like the other marker getters, this builds the marker and adds it to the view on first use, so
// even a call that only hides it creates it.
ui::ImageView *GuessProfitMapView::leadDecorate()
{
    if (!m_leadDecorate) {
        m_leadDecorate = imgViewWithImgName(kMapLeadPicture, kMapLeadText, false);
        addSubview(m_leadDecorate);
    }
    return m_leadDecorate;
}

ui::ImageView *GuessProfitMapView::cursorDecorate()
{
    if (!m_cursorDecorate) {
        m_cursorDecorate = imgViewWithImgName(kMapCursorPicture, kMapCursorText, true);
        addSubview(m_cursorDecorate);
    }
    return m_cursorDecorate;
}

ui::ImageView *GuessProfitMapView::nextDecorate()
{
    if (!m_nextDecorate) {
        m_nextDecorate = imgViewWithImgName(kMapNextPicture, kMapNextText, kMapNextTopText, false);
        addSubview(m_nextDecorate);
    }
    return m_nextDecorate;
}

ui::ImageView *GuessProfitMapView::finalDecorate()
{
    if (!m_finalDecorate) {
        m_finalDecorate = imgViewWithImgName(kMapFinalPicture, kMapFinalText, kMapFinalTopText,
                                             kMapMarginFraction * screenWidth(), false);
        const double height = m_finalDecorate->frame().height();
        // Replaces the anchor set by imgViewWithImgName. On a screen 375 wide the marker is 45
        // wide; if that makes it 60 high, the anchor lies at 1 - 7/60, about 0.88 of its height.
        if (height > 0)
            m_finalDecorate->setAnchorPoint({0.5, 1 - kMapFinalFoot / height});
        addSubview(m_finalDecorate);
    }
    return m_finalDecorate;
}

ui::ImageView *GuessProfitMapView::arrowTipDecorate()
{
    if (!m_arrowTipDecorate) {
        const ui::Image picture = ui::imageNamed(kMapArrowPicture);
        m_arrowTipDecorate = new ui::ImageView(ui::Rect(ui::Point(), picture.size()));
        m_arrowTipDecorate->setImage(picture);
        addSubview(m_arrowTipDecorate);
    }
    return m_arrowTipDecorate;
}

// Only swaps the pointer: it neither adds the given arrow to the view nor removes the old one.
// After a null, the next call of the getter builds a new arrow.
void GuessProfitMapView::setArrowTipDecorate(ui::ImageView *arrow)
{
    m_arrowTipDecorate = arrow;
}

ui::Image GuessProfitMapView::mergeCurrentImgWithHeadImg(const ui::Image &head)
{
    return mergeAvatar(kMapCursorPicture, head, kMapCursorAvatar);
}

ui::Image GuessProfitMapView::mergeFinalImgWithHeadImg(const ui::Image &head)
{
    return mergeAvatar(kMapFinalReachedPicture, head, kMapFinalAvatar);
}

// Loads the user's small avatar and puts it, merged onto a base picture, on the marker. With a
// record in kept, a repeated call for an unchanged result returns early; without one, each call
// loads again.
void GuessProfitMapView::loadAvatar(ui::ImageView *marker, ui::Image (*merge)(const ui::Image &), MergedAvatar *kept,
                                    const QString &basePicture)
{
    const auto me = KXUser::me();
    const QString address = me ? me->avatar_small : QString();
    // Every layout asks again: a marker that still shows this avatar merged
    // onto the theme's present picture has nothing to wait for (merging and
    // the loader's hop to its threads cost more than the rest of the layout).
    const qint64 baseKey = kept ? ui::imageNamed(basePicture).qimage().cacheKey() : 0;
    // All four must hold. The address catches a changed avatar, the base key a changed theme
    // picture, and the last test a marker whose image was replaced since; a merged key of 0 means
    // nothing was recorded yet, which a null image's key of 0 could otherwise match.
    if (kept && kept->merged != 0 && kept->address == address && kept->base == baseKey
        && kept->merged == marker->image().qimage().cacheKey())
        return;
    // The load may end after the marker or this view has gone. The marker is checked before its
    // image is set, and the view before kept is written, since the record passed in is one of its
    // fields.
    QPointer<ui::ImageView> target(marker);
    QPointer<GuessProfitMapView> self(this);
    const auto done = [target, self, merge, kept, address, baseKey](const img::LoadResult &result) {
        if (!target || result.stage == img::LoadStage::Cancelled)
            return;
        const ui::Image head = result.image.isNull() ? ui::imageNamed(kMapAvatarFallbackPicture)
                                                     : ui::Image(result.image);
        target->setImage(merge(head));
        // A failed load of a real address is tried again by the next layout.
        const bool settled = !result.image.isNull() || address.isEmpty();
        if (self && kept && result.stage == img::LoadStage::Finished && settled)
            *kept = {address, baseKey, target->image().qimage().cacheKey()};
    };
    // The marker's present image serves as the placeholder, so it doesn't go blank while the
    // avatar loads.
    img::ImageViewLoading::setImageWithURL(marker, QUrl(address), marker->image(), img::LoadDefault, done);
}

// --- the road ----------------------------------------------------------------------

const std::shared_ptr<ui::BezierPath> &GuessProfitMapView::bezierPath()
{
    // Built on the first call from the bounds and ratio of that moment, then kept. Both layout and
    // painting therefore update the ratio before they come here.
    if (!m_bezierPath) {
        const double s = screenWidth();
        const ui::Point origin(s * kMapOriginXFraction, bounds().midY() - kMapOriginYFraction * s);
        const double k = m_scaleRatio;
        // Design units to view points: on a screen and view 375 wide the ratio is (375 - 45) /
        // 307, about 1.075, so the road runs from x = 25 to x = 25 + 330 = 355.
        const auto at = [&](double x, double y) { return ui::Point(origin.x + k * x, origin.y + k * y); };
        auto path = std::make_shared<ui::BezierPath>();
        path->moveToPoint(at(0, 20.5));
        path->addQuadCurveToPoint(at(80, 25.5), at(55, 56.5));
        path->addQuadCurveToPoint(at(178, 25.5), at(105, -5.5));
        path->addQuadCurveToPoint(at(307, 11.5), at(225, 54.5));
        path->setLineWidth(kMapRoadWidthFraction * s);
        path->setLineCapStyle(ui::LineCap::Round);
        m_bezierPath = std::move(path);
    }
    return m_bezierPath;
}

void GuessProfitMapView::updateScaleRatio()
{
    m_scaleRatio = (bounds().width() - kMapMarginFraction * screenWidth()) / kMapRoadUnits;
}

void GuessProfitMapView::layoutSubviews()
{
    ui::View::layoutSubviews();
    updateScaleRatio();
    reloadData();
}

void GuessProfitMapView::drawRect(QPainter &painter, const ui::Rect &)
{
    updateScaleRatio();
    double current = 0, next = 0;
    // Tests the field and not the getter, which would add a subview in the middle of painting. The
    // two fractionOfTier calls also fill current and next, so they must stand before the
    // comparison. The arrow goes halfway between the two, and only when that place has changed.
    if (m_arrowTipDecorate && hasPlaceableModel() && fractionOfTier(m_model->level_num, current)
        && fractionOfTier(m_model->next ? m_model->next->level_num : 0, next)
        && m_arrowStandsAt != (current + next) / 2) {
        m_arrowStandsAt = (current + next) / 2;
        // The turn is the road's alone, not added to one from before.
        m_arrowTipDecorate->setTransform({});
        addStopAnimationToLayer(m_arrowTipDecorate, m_arrowStandsAt, true);
    }
    const ui::Image background = ui::imageNamed(kMapBackgroundPicture);
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    // The bitmap fits only a plain, even, positive scale, with or without a shift. Under a
    // rotation, a shear or an uneven scale the paper is painted directly, so no bitmap gets
    // distorted.
    const bool plainScale = device.type() <= QTransform::TxScale && scale > 0 && qFuzzyCompare(scale, device.m22());
    if (!plainScale) {
        paintPaper(painter, background);
        return;
    }
    const ui::Size size = bounds().size;
    const qint64 picture = background.qimage().cacheKey();
    // The bitmap is made again when the device scale, view size, background picture or road colour
    // differs from what it was painted with. Something new that changes how paintPaper looks has
    // to join this test, or the old picture stays up.
    if (m_paper.image.isNull() || m_paper.scale != scale || m_paper.size != size || m_paper.picture != picture ||
        m_paper.road != m_pathColor) {
        // Rounded up so a fractional size loses no edge: 100.3 points at scale 2 need 200.6 pixels
        // and get 201.
        QImage image(QSize(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter paper(&image);
        paper.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        paper.scale(scale, scale);
        paintPaper(paper, background);
        // The painter has to let go of the image before it is moved into the cache.
        paper.end();
        m_paper = {std::move(image), scale, size, picture, m_pathColor};
    }
    // The target is worked out from the bitmap's own pixels, not from the view's size, so that
    // rounding up doesn't squeeze it: 201 pixels at scale 2 cover 100.5 points.
    painter.drawImage(QRectF(0, 0, m_paper.image.width() / scale, m_paper.image.height() / scale), m_paper.image);
}

// Fits the background to the view's width, centres it vertically and strokes the road over it;
// without a background picture the road is still drawn.
void GuessProfitMapView::paintPaper(QPainter &painter, const ui::Image &background)
{
    const ui::Size size = background.size();
    const double width = bounds().width();
    if (size.width > 0) {
        const double height = width * size.height / size.width;
        background.draw(painter, ui::Rect(0, bounds().midY() - height / 2, width, height));
    }
    bezierPath()->stroke(painter, m_pathColor);
}

// --- tiers -------------------------------------------------------------------------

void GuessProfitMapView::initStepArrayWithStageCnt(qint64 count)
{
    // Other counts get equal steps, so tier 3 of 10 stands at 0.3 of the road. A negative count is
    // held to 0 and gives no steps.
    if (count == 7)
        m_stepArray = kMapSevenWeights;
    else if (count == 8)
        m_stepArray = kMapEightWeights;
    else
        m_stepArray.assign(size_t(std::max<qint64>(count, 0)), 1.0f);
}

// Gives a tier's distance along the road in steps, which fractionOfTier divides by the number of
// tiers. Roads of seven tiers read a fixed table; others add up the weights.
double GuessProfitMapView::getAllSetpByProgressNum(double tier) const
{
    if (!m_model)
        return 0;
    if (m_model->level_total == 7) {
        // The table has tiers 0 to 7 only: a tier outside is held to its ends.
        const auto place = [](qint64 k) { return kMapSevenTierPlaces[size_t(std::clamp<qint64>(k, 0, 7))]; };
        const qint64 k = std::isfinite(tier) ? qint64(tier) : 0;
        const qint64 nextLevel = m_model->next ? m_model->next->level_num : 0;
        // The next marker is placed from the current level, not from its own table entry. At level
        // 1 it stands at 1 + 2.2 = 3.2, at level 3 at 3 + 1.5 = 4.5; the small tiers lie too close
        // together for two markers side by side.
        if (k == nextLevel) {
            const qint64 level = m_model->level_num;
            return place(level) + ((level == 1 || level == 2) ? kMapSevenNextLowGap : kMapSevenNextGap);
        }
        return place(k);
    }
    // Written as a negated comparison so that NaN fails it too; a tier past the last step also
    // counts as 0.
    if (!(tier <= double(m_stepArray.size())))
        return 0;
    double sum = 0;
    for (size_t i = 0; i < m_stepArray.size() && double(i) < tier; ++i)
        sum += m_stepArray[i];
    return sum;
}

bool GuessProfitMapView::hasPlaceableModel() const
{
    // Without tiers there is no road to measure against: shown as no record.
    return m_model && m_model->level_total > 0;
}

// Returns false without touching the result when there is no usable model, so callers set it to 0
// beforehand. A level of 3 on a road of seven gives 3/7, about 0.43.
bool GuessProfitMapView::fractionOfTier(qint64 tier, double &fraction) const
{
    if (!hasPlaceableModel())
        return false;
    fraction = getAllSetpByProgressNum(double(tier)) / double(m_model->level_total);
    return std::isfinite(fraction);
}

// Parks a view at a fraction of the road by giving it an animation along the path that doesn't
// run. With a duration of 1 and a speed of 0, the time offset is the progress itself: 0.475 shows
// the view 47.5% of the way through.
void GuessProfitMapView::addStopAnimationToLayer(ui::View *layer, double progress, bool autoRotate)
{
    if (!layer)
        return;
    ui::LayerAnimation animation;
    animation.property = ui::LayerAnimation::Property::Position;
    animation.path = bezierPath();
    animation.autoRotate = autoRotate;
    animation.duration = 1;
    animation.curve = ui::AnimationCurve::Linear;
    animation.autoreverses = true;
    animation.speed = 0;
    // A progress of exactly 1 is held at 0.99, just before the animation's forward run ends and
    // the reversed one begins.
    animation.timeOffset = progress == 1 ? kMapLastFraction : progress;
    layer->addAnimation(animation, autoRotate ? kMapArrowKey : QString());
    QPointer<ui::View> target(layer);
    // Put off to the next turn of the event loop, by which time the view may have been dropped,
    // for instance when setModel replaces the arrow; hence the weak pointer. With this view as
    // context, the timer doesn't fire once the map itself is destroyed.
    QTimer::singleShot(0, this, [target] {
        if (!target)
            return;
        // The place and the turn become the view's own, so the arrow keeps
        // them without its animation (the size stays the view's).
        const ui::Point position = target->presentationPosition();
        const ui::AffineTransform turn = target->presentationTransform();
        target->setPosition(position);
        target->setTransform(turn);
        target->removeAnimation(kMapArrowKey);
    });
}

void GuessProfitMapView::addStopAnimationToLayer(ui::View *layer, double progress)
{
    addStopAnimationToLayer(layer, progress, false);
}

// --- records and states ------------------------------------------------------------

void GuessProfitMapView::setModel(std::shared_ptr<BetMapModel> model)
{
    m_model = std::move(model);
    // The old arrow is dropped here and setProgressState below builds a new one through the
    // getter, so no turn or animation of the previous record carries over.
    if (m_arrowTipDecorate) {
        m_arrowTipDecorate->removeFromSuperview();
        m_arrowTipDecorate = nullptr;
    }
    // No fraction of the road is negative, so -1 makes the next paint place the new arrow even if
    // it belongs where the old one stood.
    m_arrowStandsAt = -1;
    initStepArrayWithStageCnt(m_model ? m_model->level_total : 0);
    unsigned state = 0;
    if (m_model) {
        const qint64 level = m_model->level_num, total = m_model->level_total;
        // With seven tiers, level 0 gives state 0, levels 1 to 5 give 1, level 6 gives 2 and level
        // 7 gives 3. Level 0 is tested first, so a road with a single tier starts in state 0, not
        // 2.
        state = level == 0 ? 0 : level == total - 1 ? 2 : level == total ? 3 : 1;
    }
    setProgressState(state);
    arrowTipDecorate()->removeAnimation(kMapArrowKey);
    // The arrow gets its place in drawRect, so a new record needs a repaint and not just a layout.
    setNeedsDisplay();
}

void GuessProfitMapView::setProgressState(unsigned state)
{
    m_progressState = state;
    ui::ImageView *final = finalDecorate();
    // Back to the unreached picture and colours first, because an earlier state 3 may have left
    // the highlighted ones; only state 3 puts those on again below.
    final->setImage(ui::imageNamed(kMapFinalPicture));
    setupImgV(final, false);
    if (state > 3)
        return;
    struct Visibility {
        bool lead, cursor, next, arrow;
    };
    // Indexed by state. The lead marker is hidden in state 0, where the cursor stands at the start
    // itself; state 2 drops the next marker, since the next tier is the final one; state 3 leaves
    // just lead and final.
    static constexpr Visibility table[4] = {
        {false, true, true, true}, {true, true, true, true}, {true, true, false, true}, {true, false, false, false}};
    const Visibility &shown = table[state];
    leadDecorate()->setHidden(!shown.lead);
    cursorDecorate()->setHidden(!shown.cursor);
    nextDecorate()->setHidden(!shown.next);
    final->setHidden(false);
    arrowTipDecorate()->setHidden(!shown.arrow);
    if (state == 3) {
        final->setImage(ui::imageNamed(kMapFinalReachedPicture));
        setupImgV(final, true);
        loadAvatar(final, &GuessProfitMapView::mergeFinalImgWithHeadImg);
    }
}

void GuessProfitMapView::reloadData()
{
    if (hasPlaceableModel())
        placeWithModel();
    else
        placeWithoutModel();
}

// The resting picture for no record, or one without tiers: just the two ends of the road, whatever
// the state had shown.
void GuessProfitMapView::placeWithoutModel()
{
    leadDecorate()->setHidden(false);
    finalDecorate()->setHidden(false);
    cursorDecorate()->setHidden(true);
    nextDecorate()->setHidden(true);
    arrowTipDecorate()->setHidden(true);
    addStopAnimationToLayer(leadDecorate(), 0);
    addStopAnimationToLayer(finalDecorate(), 1);
}

void GuessProfitMapView::placeWithModel()
{
    const BetMapModel &model = *m_model;
    // The markers' animations aren't added under the arrow's key, so the delayed removal by that
    // key isn't meant for them; they are cleared here before the markers are placed anew.
    for (ui::ImageView *marker : {cursorDecorate(), leadDecorate(), nextDecorate(), finalDecorate()})
        marker->removeAllAnimations();
    double current = 0, next = 0;
    fractionOfTier(model.level_num, current);
    fractionOfTier(model.next ? model.next->level_num : 0, next);
    // Visibility was settled by setProgressState; a hidden marker is neither moved nor given new
    // texts.
    if (!cursorDecorate()->isHidden()) {
        addStopAnimationToLayer(cursorDecorate(), current);
        const ui::Label *top = descriptionLabel(cursorDecorate(), TopDescriptionTag);
        setupImgV(cursorDecorate(), kMapCursorFormat.arg(model.current ? model.current->reward : QString()),
                  top ? top->text() : QString());
        loadAvatar(cursorDecorate(), &GuessProfitMapView::mergeCurrentImgWithHeadImg, &m_cursorAvatar,
                   kMapCursorPicture);
    }
    if (!leadDecorate()->isHidden()) {
        addStopAnimationToLayer(leadDecorate(), 0);
        setupImgV(leadDecorate(), kMapLeadText, QString());
    }
    if (!nextDecorate()->isHidden()) {
        addStopAnimationToLayer(nextDecorate(), next);
        setupImgV(nextDecorate(), kMapNextFormat.arg(model.next ? model.next->reward : QString()), model.next_target);
    }
    if (!finalDecorate()->isHidden()) {
        addStopAnimationToLayer(finalDecorate(), 1);
        const QString text = kMapFinalFormat.arg(model.destination ? model.destination->reward : QString());
        // In state 2 the next marker is hidden, so the final one shows the next target above
        // itself, moved down by 15. Otherwise its top text is emptied.
        if (model.level_num == model.level_total - 1)
            setupImgV(finalDecorate(), text, model.next_target, kMapNextTopOffset);
        else
            setupImgV(finalDecorate(), text, QString(""), 0);
    }
}
