/*
 * Paints marked stretches over a slider and turns taps into values. setSegments stores the pairs
 * and asks for a repaint, in which drawRect reads them; the tap recognizer hands its position to
 * tap, which sets the value before it calls the action.
 */
#include "video/VSegmentSlider.h"

#include "core/kxcolor.h"

#include "ui/TapGestureRecognizer.h"

#include <QPainter>

namespace {

constexpr double kSegmentInset = 6;
constexpr double kSegmentHeight = 2;
const QString kSegmentColor = QStringLiteral("adadac");

} // namespace

VSegmentSlider::VSegmentSlider(const ui::Rect &frame) : ui::Slider(frame) {}

void VSegmentSlider::setSegments(QList<double> segments)
{
    m_segments = std::move(segments);
    setNeedsDisplay();
}

void VSegmentSlider::addTapGestureWithTarget(QObject *context, TapAction action)
{
    if (m_tapAdded)
        return;
    m_tapAdded = true;
    m_tapContext = context;
    m_tapAction = std::move(action);
    auto *recognizer = new ui::TapGestureRecognizer;
    recognizer->addTarget(this, [this](ui::GestureRecognizer &tapped) {
        if (tapped.state() == ui::GestureRecognizer::State::Ended)
            tap(tapped.locationInView(this).x);
    });
    addGestureRecognizer(recognizer);
}

void VSegmentSlider::tap(double x)
{
    const double width = bounds().size.width;
    // Before layout the width can be zero, which would break the division below.
    if (width <= 0)
        return;
    setValue(x / width * (maximumValue() - minimumValue()), true);
    if (m_tapAction && m_tapContext)
        m_tapAction(this);
}

void VSegmentSlider::drawRect(QPainter &painter, const ui::Rect &rect)
{
    ui::Slider::drawRect(painter, rect);
    const double width = rect.size.width;
    const QColor colour = kxcolor::kx_colorWithHexString(kSegmentColor);
    // Halving the size ignores an unpaired last entry: five values give two marks.
    for (int i = 0; i < m_segments.size() / 2; ++i) {
        const double x = width * m_segments.at(2 * i) + kSegmentInset;
        // At width 200 the pair 0.25, 0.5 starts at 56 and is 44 wide, or 38 as the first pair.
        double w = width * m_segments.at(2 * i + 1) - x;
        if (i == 0)
            w -= kSegmentInset;
        painter.fillRect(QRectF(x, rect.origin.y + rect.size.height / 2, w, kSegmentHeight), colour);
    }
}
