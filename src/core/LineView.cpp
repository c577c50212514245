#include "core/LineView.h"

#include "core/KXAppEngine.h"

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kVerticalAboveHeight = 1;
// Separators of a screen come in a few colours and lengths, at one density.
constexpr int kKeptStrokes = 64;
// Pixels around the line's start in its kept copy, beyond half the pen's width:
// antialiasing may touch the pixel next to the stroke's edge.
constexpr int kStrokeMargin = 1;
// Longer lines than this many device pixels are stroked each time instead of kept.
constexpr double kLongestKeptStroke = 4096;

// A stroke as the device sees it: colour, density, extent, the fraction of a
// pixel it starts at and how the painter lays its pixels down. Equal keys
// paint equal pixels on whole-pixel offsets.
struct StrokeKey {
    quint64 color = 0;
    double scale = 0, dx = 0, dy = 0, fractionX = 0, fractionY = 0;
    bool pixelByPixel = false;
    bool operator==(const StrokeKey &other) const = default;
};

size_t qHash(const StrokeKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.color, key.scale, key.dx, key.dy, key.fractionX, key.fractionY, key.pixelByPixel);
}

QCache<StrokeKey, QImage> &keptStrokes()
{
    static QCache<StrokeKey, QImage> kept(kKeptStrokes);
    return kept;
}

void strokeLine(QPainter &painter, const QLineF &line, const QColor &color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, LineView::LineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line);
}

// How the raster engine would lay the stroke down, where a copy can match it.
enum class StrokeBlend { Unmatched, Spans, PixelByPixel };

// A pen of at most one device pixel is drawn as a hairline; under a single
// clip rectangle on 32-bit pixels the hairline is blended pixel by pixel,
// which rounds its colour differently from the spans every other stroke
// (and every other clip) goes through. The copy is made the same way.
StrokeBlend blendOf(QPainter &painter, double scale)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return StrokeBlend::Unmatched;
    const QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return StrokeBlend::Unmatched;
    const QImage::Format format = static_cast<const QImage *>(device)->format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32)
        return StrokeBlend::Unmatched;
    if (LineView::LineWidth * scale > 1 || !painter.hasClipping())
        return StrokeBlend::Spans;
    const bool oneRect = painter.clipRegion().rectCount() == 1 && engine->systemClip().rectCount() <= 1;
    return oneRect ? StrokeBlend::PixelByPixel : StrokeBlend::Spans;
}

// The stroke drawn on clear pixels: what it adds over any background, as
// the painter's source-over blend adds it.
QImage strokeCopy(const StrokeKey &key, int margin, const QColor &color)
{
    QImage copy(int(std::ceil(key.fractionX + std::abs(key.dx) * key.scale)) + 2 * margin + 1,
                int(std::ceil(key.fractionY + std::abs(key.dy) * key.scale)) + 2 * margin + 1,
                QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    QPainter p(&copy);
    if (key.pixelByPixel)
        p.setClipRect(copy.rect());
    p.setTransform(QTransform(key.scale, 0, 0, key.scale, key.fractionX + margin, key.fractionY + margin));
    strokeLine(p, QLineF(QPointF(0, 0), QPointF(key.dx, key.dy)), color);
    return copy;
}

// Stroking an antialiased line costs far more than copying its pixels, and
// the copy blends exactly as the stroke does, so the stroke is made once on
// clear pixels and placed on whole device pixels afterwards. False, drawing
// nothing, where the copy would not give the same pixels (a turned or
// stretched painter, a faded or other blend, another paint engine) or
// would be too large to keep.
bool drawKeptStroke(QPainter &painter, const QLineF &line, const QColor &color)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
        return false;
    if (painter.opacity() != 1 || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const double scale = device.m11();
    const StrokeBlend blend = blendOf(painter, scale);
    if (blend == StrokeBlend::Unmatched)
        return false;
    const QPointF start = device.map(line.p1());
    const double left = std::floor(start.x()), top = std::floor(start.y());
    const double reach = std::max(std::abs(line.dx()), std::abs(line.dy())) * scale;
    if (!std::isfinite(reach + left + top) || reach > kLongestKeptStroke)
        return false;
    const StrokeKey key{color.rgba64(), scale, line.dx(), line.dy(), start.x() - left, start.y() - top,
                        blend == StrokeBlend::PixelByPixel};
    const int margin = int(std::ceil(LineView::LineWidth * scale / 2)) + kStrokeMargin;
    QImage copy;
    if (const QImage *kept = keptStrokes().object(key)) {
        copy = *kept;
    } else {
        copy = strokeCopy(key, margin, color);
        keptStrokes().insert(key, new QImage(copy));
    }
    // In device pixels, so the copy lands on whole pixels unscaled.
    painter.save();
    painter.setWorldTransform(device.inverted() * painter.worldTransform());
    painter.drawImage(QPointF(left - margin, top - margin), copy);
    painter.restore();
    return true;
}

} // namespace

LineView::LineView(const ui::Rect &frame)
    : ui::View(frame)
{
    LineView::awakeFromNib();
}

LineView::~LineView()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void LineView::awakeFromNib()
{
    if (const auto theme = KXAppEngine::themeManager()) {
        theme->addThemeObserver(this);
        m_followsTheme = true;
    }
}

void LineView::setConfigBackground(const QString &colorKey)
{
    kxconfig::applyConfigBackground(this, colorKey);
    setBackgroundColor(Qt::transparent);
    m_keyedColor.reset();
    setNeedsDisplay();
}

void LineView::viewSwitchTheme()
{
    m_keyedColor.reset();
    setNeedsDisplay();
}

QColor LineView::lineColor()
{
    if (!m_keyedColor || !m_followsTheme)
        m_keyedColor = KXAppEngine::colorForColorKey(kxconfig::configBackground(this));
    if (m_keyedColor->isValid())
        return *m_keyedColor;
    const QColor background = backgroundColor();
    if (background.isValid() && background.alpha() > 0) {
        m_backgroundLineColor = background;
        setBackgroundColor(Qt::transparent);
    }
    return m_backgroundLineColor;
}

void LineView::drawRect(QPainter &painter, const ui::Rect &)
{
    // The whole line every time: the layer may ask for only part of the view.
    const ui::Rect b = bounds();
    if (std::isinf(b.x()) || std::isinf(b.y()))
        return;
    const QColor color = lineColor();
    if (!color.isValid())
        return;
    const QPointF start(b.x(), b.y());
    const QLineF line = b.height() > kVerticalAboveHeight ? QLineF(start, QPointF(b.x(), b.y() + b.height()))
                                                          : QLineF(start, QPointF(b.x() + b.width(), b.y()));
    if (!drawKeptStroke(painter, line, color))
        strokeLine(painter, line, color);
}
