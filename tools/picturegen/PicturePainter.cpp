#include "PicturePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QPen pen(const QColor &color, qreal width)
{
    QPen p(color, width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

QBrush fillBrush(const LayerStyle &style, const QRectF &box)
{
    if (!style.fill2.isValid())
        return QBrush(style.fill);
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, style.fill);
    gradient.setColorAt(1, style.fill2);
    return QBrush(gradient);
}

// Outlines sit inside the box, so a 1-point border is not cut by the edge.
QRectF strokeInset(const LayerStyle &style, const QRectF &box)
{
    if (style.stroke.alpha() == 0)
        return box;
    const qreal half = style.line / 2;
    return box.adjusted(half, half, -half, -half);
}

void drawRect(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    p.setPen(s.stroke.alpha() ? QPen(s.stroke, s.line) : Qt::NoPen);
    p.setBrush(fillBrush(s, box));
    const QRectF r = strokeInset(s, box);
    if (s.radius > 0)
        p.drawRoundedRect(r, s.radius, s.radius);
    else
        p.drawRect(r);
}

void drawCircle(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    p.setPen(s.stroke.alpha() ? QPen(s.stroke, s.line) : Qt::NoPen);
    p.setBrush(fillBrush(s, box));
    p.drawEllipse(strokeInset(s, box));
}

void drawGlyph(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    QFont font;
    font.setBold(s.bold);
    // Points of the picture are the painter's units; pixel sizes keep the
    // glyph independent of any screen resolution.
    const qreal size = s.pt > 0 ? s.pt : box.height() * 0.72;
    font.setPixelSize(qMax(1, qRound(size * 8)));
    p.save();
    p.translate(box.center());
    p.scale(1.0 / 8, 1.0 / 8);
    p.setFont(font);
    p.setPen(s.color);
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.tightBoundingRect(s.text);
    // Centre the ink, not the line box, so digits and CJK sit in the middle.
    p.drawText(QPointF(-bounds.center().x(), -bounds.center().y()), s.text);
    p.restore();
}

void drawChevron(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    const QRectF r = box.adjusted(s.line / 2, s.line / 2, -s.line / 2, -s.line / 2);
    QPainterPath path;
    if (s.dir == "left") {
        path.moveTo(r.topRight());
        path.lineTo(r.left(), r.center().y());
        path.lineTo(r.bottomRight());
    } else if (s.dir == "right") {
        path.moveTo(r.topLeft());
        path.lineTo(r.right(), r.center().y());
        path.lineTo(r.bottomLeft());
    } else if (s.dir == "up") {
        path.moveTo(r.bottomLeft());
        path.lineTo(r.center().x(), r.top());
        path.lineTo(r.bottomRight());
    } else {
        path.moveTo(r.topLeft());
        path.lineTo(r.center().x(), r.bottom());
        path.lineTo(r.topRight());
    }
    p.setPen(pen(s.color, s.line));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawCheck(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    QPainterPath path;
    path.moveTo(box.left(), box.top() + box.height() * 0.55);
    path.lineTo(box.left() + box.width() * 0.38, box.bottom() - box.height() * 0.1);
    path.lineTo(box.right(), box.top() + box.height() * 0.12);
    p.setPen(pen(s.color, s.line));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void drawArc(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    const QRectF r = box.adjusted(s.line * 1.5, s.line * 1.5, -s.line * 1.5, -s.line * 1.5);
    p.setPen(pen(s.color, s.line));
    p.setBrush(Qt::NoBrush);
    // Qt counts from 3 o'clock anticlockwise in 1/16 degrees.
    const qreal qtStart = 90 - s.start;
    p.drawArc(r, qRound(qtStart * 16), qRound(-s.sweep * 16));
    if (!s.head)
        return;
    const qreal end = qDegreesToRadians(s.start + s.sweep);
    const QPointF centre = r.center();
    const qreal radius = r.width() / 2;
    const QPointF tip(centre.x() + radius * qSin(end), centre.y() - radius * qCos(end));
    // Tangent pointing on along the sweep (clockwise).
    const QPointF along(qCos(end), qSin(end));
    const QPointF outward(qSin(end), -qCos(end));
    const qreal size = s.line * 2.2;
    QPainterPath head;
    head.moveTo(tip + along * size);
    head.lineTo(tip + outward * size);
    head.lineTo(tip - outward * size);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(s.color);
    p.drawPath(head);
}

void drawBubble(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    const qreal pointer = qMin<qreal>(6, box.height() / 3);
    const QRectF body = strokeInset(s, box.adjusted(0, pointer, 0, 0));
    QPainterPath path;
    path.addRoundedRect(body, s.radius, s.radius);
    const qreal x = box.right() - s.tip;
    QPainterPath tipPath;
    tipPath.moveTo(x - pointer, body.top() + 0.5);
    tipPath.lineTo(x, box.top() + s.line / 2);
    tipPath.lineTo(x + pointer, body.top() + 0.5);
    tipPath.closeSubpath();
    p.setPen(s.stroke.alpha() ? QPen(s.stroke, s.line) : Qt::NoPen);
    p.setBrush(fillBrush(s, box));
    p.drawPath(path.united(tipPath));
}

void drawPerson(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath path;
    path.addEllipse(QRectF(box.left() + w * 0.3, box.top() + h * 0.05, w * 0.4, h * 0.4));
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(box.left() + w * 0.1, box.top() + h * 0.52, w * 0.8, h * 0.6),
                             w * 0.4, h * 0.3);
    path = path.united(shoulders.intersected([&] {
        QPainterPath clip;
        clip.addRect(box);
        return clip;
    }()));
    p.setPen(Qt::NoPen);
    p.setBrush(s.color);
    p.drawPath(path);
}

void drawLandscape(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    const QRectF frame = box.adjusted(w * 0.1, h * 0.18, -w * 0.1, -h * 0.18);
    const qreal line = qMax<qreal>(1, w / 24);
    p.setPen(pen(s.color, line));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, line * 1.5, line * 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(s.color);
    const qreal fw = frame.width();
    const qreal fh = frame.height();
    p.drawEllipse(QRectF(frame.left() + fw * 0.62, frame.top() + fh * 0.16, fw * 0.16, fw * 0.16));
    QPainterPath hills;
    hills.moveTo(frame.left() + line, frame.bottom() - line);
    hills.lineTo(frame.left() + fw * 0.32, frame.top() + fh * 0.42);
    hills.lineTo(frame.left() + fw * 0.55, frame.bottom() - fh * 0.3);
    hills.lineTo(frame.left() + fw * 0.7, frame.top() + fh * 0.58);
    hills.lineTo(frame.right() - line, frame.bottom() - line);
    hills.closeSubpath();
    p.drawPath(hills);
}

void drawPlay(QPainter &p, const LayerStyle &s, const QRectF &box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath path;
    path.moveTo(box.left() + w * 0.36, box.top() + h * 0.28);
    path.lineTo(box.left() + w * 0.74, box.center().y());
    path.lineTo(box.left() + w * 0.36, box.bottom() - h * 0.28);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(s.color);
    p.drawPath(path);
}

void drawLayer(QPainter &p, const QString &kind, const LayerStyle &s, const QRectF &box)
{
    if (kind == "rect") drawRect(p, s, box);
    else if (kind == "circle") drawCircle(p, s, box);
    else if (kind == "glyph") drawGlyph(p, s, box);
    else if (kind == "chevron") drawChevron(p, s, box);
    else if (kind == "check") drawCheck(p, s, box);
    else if (kind == "arc") drawArc(p, s, box);
    else if (kind == "bubble") drawBubble(p, s, box);
    else if (kind == "person") drawPerson(p, s, box);
    else if (kind == "landscape") drawLandscape(p, s, box);
    else if (kind == "play") drawPlay(p, s, box);
}

} // namespace

QImage PicturePainter::render(const Picture &picture, bool night, qreal scale)
{
    const QSize pixels(qRound(picture.size.width() * scale), qRound(picture.size.height() * scale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    const QRectF whole(QPointF(0, 0), picture.size);
    for (const PictureLayer &layer : picture.layers) {
        const LayerStyle &style = night ? layer.night : layer.day;
        painter.save();
        drawLayer(painter, layer.kind, style, style.box.value_or(whole));
        painter.restore();
    }
    painter.end();
    return image;
}
