#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// How one layer of a picture is drawn; every length is in points.
struct LayerStyle {
    QColor fill = Qt::transparent;
    QColor fill2;                 // vertical gradient end when valid
    QColor stroke = Qt::transparent;
    QColor color = Qt::black;     // glyphs, chevrons, ticks, arcs, silhouettes
    qreal line = 1;               // stroke width
    qreal radius = 0;
    std::optional<QRectF> box;    // the whole picture when unset
    QString text;
    qreal pt = 0;                 // glyph size; 0 fits the box
    bool bold = false;
    QString dir = "left";         // chevron direction
    qreal start = 0;              // arc start, degrees clockwise from 12 o'clock
    qreal sweep = 270;
    bool head = false;            // arrowhead at the arc's end
    qreal tip = 10;               // bubble pointer centre, from the right edge
};

struct PictureLayer {
    QString kind;
    LayerStyle day;
    LayerStyle night;
};

struct Picture {
    QString name;
    QSizeF size;
    QList<PictureLayer> layers;
    bool hasNight = false;
    int line = 0;
};

// The manifest of bundle pictures, one picture a line:
//   <name> <width>x<height> <kind> [key=value ...]
//   + <kind> [key=value ...]          (one more layer of the picture above)
// `night.<key>=value` changes a key in the night__ variant. '#' starts a comment line.
class PictureManifest {
public:
    // Nothing, with *error "<file>:<line>: <what>", when a line is malformed.
    static std::optional<QList<Picture>> read(const QString &path, QString *error);
    static std::optional<QList<Picture>> parse(const QString &text, const QString &fileName,
                                               QString *error);
    static const QStringList &kinds();
};
