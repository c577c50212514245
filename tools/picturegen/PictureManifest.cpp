#include "PictureManifest.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace {

bool parseColor(const QString &text, QColor *color)
{
    if (text == "none") {
        *color = Qt::transparent;
        return true;
    }
    static const QRegularExpression hex("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$");
    if (!hex.match(text).hasMatch())
        return false;
    if (text.size() == 9) { // #rrggbbaa: alpha last, as in CSS
        *color = QColor(text.left(7));
        color->setAlpha(text.mid(7).toInt(nullptr, 16));
    } else {
        *color = QColor(text);
    }
    return color->isValid();
}

bool parseNumber(const QString &text, qreal *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok && std::isfinite(*value);
}

bool parseBox(const QString &text, QRectF *box)
{
    const QStringList parts = text.split(',');
    if (parts.size() != 4)
        return false;
    qreal v[4];
    for (int i = 0; i < 4; ++i) {
        if (!parseNumber(parts.at(i), &v[i]))
            return false;
    }
    if (v[2] < 0 || v[3] < 0)
        return false;
    *box = QRectF(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseFlag(const QString &text, bool *flag)
{
    if (text != "0" && text != "1")
        return false;
    *flag = text == "1";
    return true;
}

// Sets one key; a message for a key or value that does not fit.
QString applyOption(LayerStyle &style, const QString &key, const QString &value)
{
    bool ok = true;
    qreal number = 0;
    if (key == "fill") ok = parseColor(value, &style.fill);
    else if (key == "fill2") ok = parseColor(value, &style.fill2);
    else if (key == "stroke") ok = parseColor(value, &style.stroke);
    else if (key == "color") ok = parseColor(value, &style.color);
    else if (key == "box") {
        QRectF box;
        ok = parseBox(value, &box);
        style.box = box;
    } else if (key == "text") style.text = value;
    else if (key == "bold") ok = parseFlag(value, &style.bold);
    else if (key == "head") ok = parseFlag(value, &style.head);
    else if (key == "dir") {
        ok = QStringList{"left", "right", "up", "down"}.contains(value);
        style.dir = value;
    } else if (QStringList{"line", "radius", "pt", "start", "sweep", "tip"}.contains(key)) {
        ok = parseNumber(value, &number) && (number >= 0 || key == "start");
        if (key == "line") style.line = number;
        else if (key == "radius") style.radius = number;
        else if (key == "pt") style.pt = number;
        else if (key == "start") style.start = number;
        else if (key == "sweep") style.sweep = number;
        else style.tip = number;
    } else {
        return QStringLiteral("unknown key '%1'").arg(key);
    }
    return ok ? QString() : QStringLiteral("bad value '%1' for %2").arg(value, key);
}

// Reads "kind key=value ..." into a layer.
QString parseLayer(const QStringList &words, PictureLayer *layer, bool *hasNight)
{
    if (words.isEmpty())
        return QStringLiteral("a layer needs a kind");
    layer->kind = words.first();
    if (!PictureManifest::kinds().contains(layer->kind))
        return QStringLiteral("unknown kind '%1'").arg(layer->kind);
    QList<std::pair<QString, QString>> nightOptions;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words.at(i);
        const qsizetype eq = word.indexOf('=');
        if (eq <= 0)
            return QStringLiteral("expected key=value, found '%1'").arg(word);
        const QString key = word.left(eq);
        const QString value = word.mid(eq + 1);
        if (key.startsWith("night.")) {
            nightOptions.append({key.mid(6), value});
            continue;
        }
        const QString problem = applyOption(layer->day, key, value);
        if (!problem.isEmpty())
            return problem;
    }
    // Night keys apply on top of the day look, wherever they stand on the line.
    layer->night = layer->day;
    for (const auto &[key, value] : nightOptions) {
        const QString problem = applyOption(layer->night, key, value);
        if (!problem.isEmpty())
            return QStringLiteral("night: ") + problem;
    }
    *hasNight = *hasNight || !nightOptions.isEmpty();
    return QString();
}

QString parseSize(const QString &text, QSizeF *size)
{
    static const QRegularExpression form("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)$");
    const auto match = form.match(text);
    if (!match.hasMatch())
        return QStringLiteral("expected a size such as 24x24, found '%1'").arg(text);
    *size = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    if (size->width() <= 0 || size->height() <= 0 || size->width() > 2048 || size->height() > 2048)
        return QStringLiteral("size %1 is outside 1x1 to 2048x2048").arg(text);
    return QString();
}

// Names become paths below the images folder: a picture may sit in folders
// of its own ("emojiPic/sp/Expression1", as the emoji tables name it), but
// no part is empty or hidden, so none leaves the folder; no night__ of their own.
QString checkName(const QString &name)
{
    const QStringList parts = name.split('/');
    for (const QString &part : parts) {
        // "+" alone is a picture's name (the bar's add toggle is called so),
        // and "+_" begins its pressed form; other names may not begin with
        // the layer mark.
        if (part.isEmpty() || part.contains('\\') || part.startsWith('.')
            || (part.startsWith('+') && part != "+" && !part.startsWith("+_")))
            return QStringLiteral("'%1' cannot be a picture name").arg(name);
    }
    if (parts.last().startsWith("night__"))
        return QStringLiteral("'%1': night variants are declared with night.<key>").arg(name);
    if (name.endsWith(".png"))
        return QStringLiteral("'%1': give the name without .png").arg(name);
    return QString();
}

// The night lookup puts night__ before the whole name, which no folder's
// picture could answer.
QString folderNightProblem(const QString &name)
{
    return QStringLiteral("'%1': a picture in a folder has no night variant").arg(name);
}

} // namespace

const QStringList &PictureManifest::kinds()
{
    static const QStringList all = {"rect", "circle", "glyph", "chevron", "check", "arc",
                                    "bubble", "person", "landscape", "play"};
    return all;
}

std::optional<QList<Picture>> PictureManifest::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(QString::fromUtf8(file.readAll()), path, error);
}

std::optional<QList<Picture>> PictureManifest::parse(const QString &text, const QString &fileName,
                                                     QString *error)
{
    QList<Picture> pictures;
    QSet<QString> names;
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i + 1);
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList words = line.split(QRegularExpression("\\s+"));
        auto failed = [&](const QString &what) {
            *error = QStringLiteral("%1:%2: %3").arg(fileName).arg(lineNumber).arg(what);
            return std::nullopt;
        };
        // A layer line is "+ <kind> ..."; "+ <width>x<height> <kind>" declares the picture named "+".
        QSizeF layerOrSize;
        if (words.first() == "+" && !parseSize(words.value(1), &layerOrSize).isEmpty()) {
            if (pictures.isEmpty())
                return failed(QStringLiteral("a '+' layer needs a picture line above it"));
            PictureLayer layer;
            const QString problem = parseLayer(words.mid(1), &layer, &pictures.last().hasNight);
            if (!problem.isEmpty())
                return failed(problem);
            if (pictures.last().hasNight && pictures.last().name.contains('/'))
                return failed(folderNightProblem(pictures.last().name));
            pictures.last().layers.append(layer);
            continue;
        }
        if (words.size() < 3)
            return failed(QStringLiteral("expected <name> <width>x<height> <kind> [key=value ...]"));
        Picture picture;
        picture.name = words.at(0);
        picture.line = lineNumber;
        QString problem = checkName(picture.name);
        if (problem.isEmpty())
            problem = parseSize(words.at(1), &picture.size);
        if (problem.isEmpty() && names.contains(picture.name))
            problem = QStringLiteral("'%1' is declared twice").arg(picture.name);
        PictureLayer layer;
        if (problem.isEmpty())
            problem = parseLayer(words.mid(2), &layer, &picture.hasNight);
        if (!problem.isEmpty())
            return failed(problem);
        if (picture.hasNight && picture.name.contains('/'))
            return failed(folderNightProblem(picture.name));
        picture.layers.append(layer);
        names.insert(picture.name);
        pictures.append(picture);
    }
    return pictures;
}
