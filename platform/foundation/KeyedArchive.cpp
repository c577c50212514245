#include "foundation/KeyedArchive.h"

#include "foundation/AtomicFile.h"

#include <QStringDecoder>
#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <limits>

namespace fnd {
namespace {

constexpr char Magic[4] = {'K', 'X', 'A', 'R'};
constexpr qsizetype HeaderSize = 4 + 2 + 2 + 4 + 8;

enum Tag : quint8 {
    TagNull = 0,
    TagFalse = 1,
    TagTrue = 2,
    TagInt32 = 3,
    TagInt64 = 4,
    TagDouble = 5,
    TagString = 6,
    TagBytes = 7,
    TagList = 8,
    TagMap = 9,
};

quint32 checksum(const char *data, qsizetype size)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = uInt(std::min<qsizetype>(size, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), chunk);
        data += chunk;
        size -= chunk;
    }
    return quint32(crc);
}

template <typename T> void put(QByteArray &out, T value)
{
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

class ArchiveWriter {
public:
    bool value(const QVariant &v, const QString &path, int depth)
    {
        if (depth > KeyedArchive::MaxDepth)
            return fail("values nested too deeply", path);
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return tag(TagNull);
        case QMetaType::Bool:
            return tag(v.toBool() ? TagTrue : TagFalse);
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            tag(TagInt32);
            put<qint32>(m_out, qint32(v.toInt()));
            return true;
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::UInt:
            tag(TagInt64);
            put<qint64>(m_out, v.toLongLong());
            return true;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return fail("integer does not fit in 64 bits", path);
            tag(TagInt64);
            put<qint64>(m_out, v.toLongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float: {
            tag(TagDouble);
            const double d = v.toDouble();
            quint64 bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            put<quint64>(m_out, bits);
            return true;
        }
        case QMetaType::QString:
            tag(TagString);
            return bytes(v.toString().toUtf8(), path);
        case QMetaType::QByteArray:
            tag(TagBytes);
            return bytes(v.toByteArray(), path);
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return list(v.toList(), path, depth);
        case QMetaType::QVariantMap:
            return map(v.toMap(), path, depth);
        case QMetaType::QVariantHash: {
            const QVariantHash hash = v.toHash();
            QVariantMap sorted;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                sorted.insert(it.key(), it.value());
            return map(sorted, path, depth);
        }
        default:
            return fail(QString("a %1 cannot be archived").arg(v.typeName()), path);
        }
    }

    QByteArray m_out;
    QString m_problem;

private:
    bool fail(const QString &what, const QString &path)
    {
        if (m_problem.isEmpty())
            m_problem = QString("%1 at %2").arg(what, path);
        return false;
    }

    bool tag(Tag t)
    {
        m_out.append(char(t));
        return true;
    }

    bool count(qsizetype n, const QString &path)
    {
        if (quint64(n) > std::numeric_limits<quint32>::max())
            return fail("too large to archive", path);
        put<quint32>(m_out, quint32(n));
        return true;
    }

    bool bytes(const QByteArray &b, const QString &path)
    {
        if (!count(b.size(), path))
            return false;
        m_out.append(b);
        return true;
    }

    bool list(const QVariantList &items, const QString &path, int depth)
    {
        tag(TagList);
        if (!count(items.size(), path))
            return false;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (!value(items.at(i), QString("%1[%2]").arg(path).arg(i), depth + 1))
                return false;
        return true;
    }

    bool map(const QVariantMap &entries, const QString &path, int depth)
    {
        tag(TagMap);
        if (!count(entries.size(), path))
            return false;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const QString child = path + "." + it.key();
            if (!bytes(it.key().toUtf8(), child) || !value(it.value(), child, depth + 1))
                return false;
        }
        return true;
    }
};

// Every length is checked against the bytes that are left before anything is
// allocated, so a forged count cannot ask for more memory than the file holds.
class Reader {
public:
    Reader(const char *data, qsizetype size) : m_at(data), m_left(size) {}

    std::optional<QVariant> value(int depth)
    {
        quint8 t = 0;
        if (depth > KeyedArchive::MaxDepth || !scalar(t))
            return std::nullopt;
        switch (t) {
        case TagNull:
            return QVariant();
        case TagFalse:
            return QVariant(false);
        case TagTrue:
            return QVariant(true);
        case TagInt32: {
            qint32 v = 0;
            return scalar(v) ? std::optional<QVariant>(QVariant(int(v))) : std::nullopt;
        }
        case TagInt64: {
            qint64 v = 0;
            return scalar(v) ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
        }
        case TagDouble: {
            quint64 bits = 0;
            if (!scalar(bits))
                return std::nullopt;
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return QVariant(d);
        }
        case TagString: {
            auto s = string();
            return s ? std::optional<QVariant>(QVariant(*s)) : std::nullopt;
        }
        case TagBytes: {
            const char *at = nullptr;
            qsizetype n = 0;
            return span(at, n) ? std::optional<QVariant>(QVariant(QByteArray(at, n))) : std::nullopt;
        }
        case TagList:
            return list(depth);
        case TagMap:
            return map(depth);
        default:
            return std::nullopt;
        }
    }

    bool atEnd() const { return m_left == 0; }

private:
    template <typename T> bool scalar(T &out)
    {
        if (m_left < qsizetype(sizeof(T)))
            return false;
        out = qFromLittleEndian<T>(m_at);
        m_at += sizeof(T);
        m_left -= sizeof(T);
        return true;
    }

    bool span(const char *&at, qsizetype &n)
    {
        quint32 length = 0;
        if (!scalar(length) || qsizetype(length) > m_left)
            return false;
        at = m_at;
        n = qsizetype(length);
        m_at += n;
        m_left -= n;
        return true;
    }

    std::optional<QString> string()
    {
        const char *at = nullptr;
        qsizetype n = 0;
        if (!span(at, n))
            return std::nullopt;
        QStringDecoder decode(QStringDecoder::Utf8);
        QString text = decode(QByteArrayView(at, n));
        if (decode.hasError())
            return std::nullopt;
        return text;
    }

    std::optional<QVariant> list(int depth)
    {
        quint32 n = 0;
        // Each element takes at least its tag byte.
        if (!scalar(n) || qsizetype(n) > m_left)
            return std::nullopt;
        QVariantList items;
        items.reserve(n);
        for (quint32 i = 0; i < n; ++i) {
            auto v = value(depth + 1);
            if (!v)
                return std::nullopt;
            items.append(*v);
        }
        return QVariant(items);
    }

    std::optional<QVariant> map(int depth)
    {
        quint32 n = 0;
        // Each entry takes at least a key length and a tag byte.
        if (!scalar(n) || qsizetype(n) > m_left / 5)
            return std::nullopt;
        QVariantMap entries;
        for (quint32 i = 0; i < n; ++i) {
            auto key = string();
            if (!key)
                return std::nullopt;
            auto v = value(depth + 1);
            if (!v)
                return std::nullopt;
            entries.insert(*key, *v);
        }
        return QVariant(entries);
    }

    const char *m_at;
    qsizetype m_left;
};

} // namespace

std::optional<QByteArray> KeyedArchive::encode(const QVariant &root, Error *error)
{
    ArchiveWriter writer;
    if (!writer.value(root, "root", 0)) {
        if (error)
            *error = Error(ErrorDomain, 1, writer.m_problem);
        return std::nullopt;
    }
    QByteArray out;
    out.reserve(HeaderSize + writer.m_out.size());
    out.append(Magic, sizeof Magic);
    put<quint16>(out, Version);
    put<quint16>(out, 0);
    put<quint32>(out, checksum(writer.m_out.constData(), writer.m_out.size()));
    put<quint64>(out, quint64(writer.m_out.size()));
    out.append(writer.m_out);
    return out;
}

std::optional<QVariant> KeyedArchive::decode(const QByteArray &archive)
{
    if (archive.size() < HeaderSize || std::memcmp(archive.constData(), Magic, sizeof Magic) != 0)
        return std::nullopt;
    const char *header = archive.constData() + sizeof Magic;
    const quint16 version = qFromLittleEndian<quint16>(header);
    const quint16 flags = qFromLittleEndian<quint16>(header + 2);
    const quint32 crc = qFromLittleEndian<quint32>(header + 4);
    const quint64 size = qFromLittleEndian<quint64>(header + 8);
    const char *body = archive.constData() + HeaderSize;
    const qsizetype bodySize = archive.size() - HeaderSize;
    if (version != Version || flags != 0 || size != quint64(bodySize) || crc != checksum(body, bodySize))
        return std::nullopt;
    Reader reader(body, bodySize);
    auto root = reader.value(0);
    if (!root || !reader.atEnd())
        return std::nullopt;
    return root;
}

bool KeyedArchive::writeFile(const QString &path, const QVariant &root, Error *error)
{
    const auto bytes = encode(root, error);
    if (!bytes)
        return false;
    Error writeError;
    if (!AtomicFile::writeFile(path, *bytes, &writeError)) {
        if (error)
            *error = Error(ErrorDomain, 2, writeError.localizedDescription());
        return false;
    }
    return true;
}

std::optional<QVariant> KeyedArchive::readFile(const QString &path)
{
    const auto bytes = AtomicFile::readFile(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

} // namespace fnd
