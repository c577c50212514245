#include "Multipart.h"

#include <QMap>

namespace {

// Parameters of a header value: 'form-data; name="a"; filename="b c.jpg"'.
// Quoted values may hold an escaped quote (\").
QMap<QByteArray, QByteArray> headerParameters(const QByteArray &value)
{
    QMap<QByteArray, QByteArray> parameters;
    qsizetype at = value.indexOf(';');
    while (at >= 0 && at < value.size()) {
        ++at;
        while (at < value.size() && (value.at(at) == ' ' || value.at(at) == '\t'))
            ++at;
        const qsizetype eq = value.indexOf('=', at);
        if (eq < 0)
            break;
        const QByteArray key = value.mid(at, eq - at).trimmed().toLower();
        QByteArray text;
        at = eq + 1;
        if (at < value.size() && value.at(at) == '"') {
            ++at;
            while (at < value.size() && value.at(at) != '"') {
                // Only \" is an escape: browsers send Windows paths with
                // their backslashes as they are.
                if (value.at(at) == '\\' && at + 1 < value.size() && value.at(at + 1) == '"')
                    ++at;
                text.append(value.at(at));
                ++at;
            }
            ++at; // closing quote
            at = value.indexOf(';', at);
        } else {
            const qsizetype semi = value.indexOf(';', at);
            text = value.mid(at, semi < 0 ? -1 : semi - at).trimmed();
            at = semi;
        }
        parameters.insert(key, text);
    }
    return parameters;
}

QString baseName(const QByteArray &filename)
{
    QString name = QString::fromUtf8(filename);
    const qsizetype cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
    return name.mid(cut + 1);
}

bool parseHeaders(const QByteArray &head, MultipartPart *part, QString *error)
{
    bool sawDisposition = false;
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            *error = "malformed header in a multipart part";
            return false;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type") {
            part->contentType = value;
        } else if (name == "content-disposition") {
            if (!value.toLower().startsWith("form-data")) {
                *error = "a multipart part is not form-data";
                return false;
            }
            const auto parameters = headerParameters(value);
            if (!parameters.contains("name")) {
                *error = "a multipart part has no name";
                return false;
            }
            part->name = QString::fromUtf8(parameters.value("name"));
            if (parameters.contains("filename")) {
                part->isFile = true;
                part->filename = baseName(parameters.value("filename"));
            }
            sawDisposition = true;
        }
    }
    if (!sawDisposition)
        *error = "a multipart part has no Content-Disposition";
    return sawDisposition;
}

} // namespace

QByteArray Multipart::boundaryOf(const QByteArray &contentType)
{
    const auto parameters = headerParameters(contentType);
    return parameters.value("boundary");
}

std::optional<QList<MultipartPart>> Multipart::parse(const QByteArray &body,
                                                     const QByteArray &boundary, QString *error)
{
    if (boundary.isEmpty() || boundary.size() > 70) {
        *error = "multipart body without a usable boundary";
        return std::nullopt;
    }
    const QByteArray delimiter = "--" + boundary;
    // The first delimiter may follow a preamble; later ones follow a line break.
    qsizetype at = body.startsWith(delimiter) ? 0 : body.indexOf("\r\n" + delimiter);
    if (at < 0) {
        *error = "multipart body without its boundary";
        return std::nullopt;
    }
    if (at > 0)
        at += 2;
    QList<MultipartPart> parts;
    while (true) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return parts; // closing delimiter; the epilogue is ignored
        // Transport padding, then the line break that starts the part.
        while (at < body.size() && (body.at(at) == ' ' || body.at(at) == '\t'))
            ++at;
        if (body.mid(at, 2) != "\r\n") {
            *error = "malformed multipart delimiter line";
            return std::nullopt;
        }
        at += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", at - 2);
        const qsizetype next = body.indexOf("\r\n" + delimiter, at);
        if (next < 0) {
            *error = "multipart body ends before its closing boundary";
            return std::nullopt;
        }
        if (headEnd < 0 || headEnd > next) {
            *error = "a multipart part has no header block";
            return std::nullopt;
        }
        MultipartPart part;
        const QByteArray head = headEnd < at ? QByteArray() : body.mid(at, headEnd - at);
        if (!parseHeaders(head, &part, error))
            return std::nullopt;
        part.data = body.mid(headEnd + 4, next - headEnd - 4);
        parts.append(std::move(part));
        at = next + 2;
    }
}
