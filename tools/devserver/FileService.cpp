#include "FileService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <functional>
#include <utility>

namespace {

struct ByteRange {
    enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
    qint64 first = 0;
    qint64 last = 0;
};

bool parseNumber(const QByteArray &text, qint64 *value)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    *value = text.toLongLong();
    return true;
}

// One range of "bytes=first-last", "bytes=first-" or "bytes=-suffix". A header
// we cannot read, or one asking for several ranges, is ignored and the whole
// file is sent, as HTTP allows.
ByteRange parseRange(const QByteArray &header, qint64 size)
{
    ByteRange range;
    const QByteArray spec = header.trimmed();
    if (!spec.startsWith("bytes=") || spec.contains(','))
        return range;
    const QByteArray set = spec.mid(6).trimmed();
    const qsizetype dash = set.indexOf('-');
    if (dash < 0)
        return range;
    const QByteArray from = set.left(dash).trimmed();
    const QByteArray to = set.mid(dash + 1).trimmed();
    qint64 first = 0;
    qint64 last = 0;
    if (from.isEmpty()) {
        qint64 suffix = 0;
        if (!parseNumber(to, &suffix))
            return range;
        if (suffix == 0 || size == 0)
            return {ByteRange::Unsatisfiable};
        first = std::max<qint64>(0, size - suffix);
        last = size - 1;
    } else {
        if (!parseNumber(from, &first))
            return range;
        if (to.isEmpty())
            last = size - 1;
        else if (!parseNumber(to, &last) || last < first)
            return range;
        if (first >= size)
            return {ByteRange::Unsatisfiable};
        last = std::min(last, size - 1);
    }
    return {ByteRange::Part, first, last};
}

// Reads `length` bytes from `offset`; the whole source is never held when
// only a part is asked for.
using Reader = std::function<QByteArray(qint64 offset, qint64 length)>;

Reply rangedReply(qint64 size, const QByteArray &contentType, const QByteArray &rangeHeader,
                  const Reader &read, qint64 *bodyOffset = nullptr)
{
    Reply reply;
    reply.contentType = contentType;
    reply.addHeader("Accept-Ranges", "bytes");
    if (rangeHeader.isEmpty()) {
        reply.body = read(0, size);
        return reply;
    }
    const ByteRange range = parseRange(rangeHeader, size);
    switch (range.kind) {
    case ByteRange::Whole:
        reply.body = read(0, size);
        break;
    case ByteRange::Unsatisfiable:
        reply = Reply::httpError(416, QStringLiteral("the range lies outside the file"));
        reply.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
        break;
    case ByteRange::Part:
        reply.status = 206;
        reply.body = read(range.first, range.last - range.first + 1);
        if (bodyOffset)
            *bodyOffset = range.first;
        reply.addHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-'
                                                   + QByteArray::number(range.last) + '/'
                                                   + QByteArray::number(size));
        break;
    }
    return reply;
}

} // namespace

Reply FileService::serveFile(const QString &relativePath, const QByteArray &rangeHeader) const
{
    return serveFile(relativePath, rangeHeader, Allowance());
}

Reply FileService::serveFile(const QString &relativePath, const QByteArray &rangeHeader,
                             const Allowance &allowance) const
{
    const Reply missing = Reply::httpError(404, QStringLiteral("no such file"));
    if (relativePath.isEmpty() || relativePath.contains('\\') || relativePath.startsWith('/'))
        return missing;
    for (const QString &segment : relativePath.split('/')) {
        if (segment == ".." || segment == ".")
            return missing;
    }
    const QString root = QFileInfo(m_root).canonicalFilePath();
    const QFileInfo info(QDir(m_root).filePath(relativePath));
    const QString canonical = info.canonicalFilePath();
    // The canonical path also catches a symbolic link pointing out of the root.
    if (root.isEmpty() || canonical.isEmpty() || !canonical.startsWith(root + '/') || !info.isFile())
        return missing;

    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return missing;
    qint64 bodyOffset = 0;
    Reply reply = rangedReply(file.size(), contentTypeFor(canonical), rangeHeader,
                              [&file](qint64 offset, qint64 length) {
                                  file.seek(offset);
                                  return file.read(length);
                              },
                              &bodyOffset);
    if (!allowance || reply.status >= 300)
        return reply;
    // Sample files are small; the body already read is handed out piece by
    // piece as the allowance grows.
    const QByteArray body = std::exchange(reply.body, QByteArray());
    reply.streamLength = body.size();
    reply.stream = [body](qint64 offset, qint64 max) { return body.mid(offset, max); };
    reply.streamAllowance = [allowance, bodyOffset](qint64 offset) { return allowance(bodyOffset + offset); };
    return reply;
}

Reply FileService::serveBytes(const QByteArray &data, const QByteArray &contentType,
                              const QByteArray &rangeHeader)
{
    return rangedReply(data.size(), contentType, rangeHeader,
                       [&data](qint64 offset, qint64 length) { return data.mid(offset, length); });
}

QByteArray FileService::contentTypeFor(const QString &fileName)
{
    static const QHash<QString, QByteArray> types = {
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"zip", "application/zip"},
        {"7z", "application/x-7z-compressed"},
        {"json", "application/json; charset=utf-8"},
        {"plist", "application/xml"},
        {"xml", "application/xml"},
        {"html", "text/html; charset=utf-8"},
        {"txt", "text/plain; charset=utf-8"},
        {"lua", "text/plain; charset=utf-8"},
        {"mp4", "video/mp4"},
        {"m3u8", "application/vnd.apple.mpegurl"},
        {"ts", "video/MP2T"},
    };
    return types.value(QFileInfo(fileName).suffix().toLower(), "application/octet-stream");
}
