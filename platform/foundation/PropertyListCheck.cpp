#include "foundation/PropertyListCheck.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cstring>
#include <limits>
#include <vector>

namespace fnd {
namespace {

// Dates are held by libplist as 32-bit seconds from 2001-01-01; beyond that
// range it silently stores the wrong year.
bool dateInRange(const QDateTime &date)
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    if (!date.isValid())
        return false;
    const qint64 seconds = epoch.secsTo(date);
    return seconds >= std::numeric_limits<qint32>::min() && seconds <= std::numeric_limits<qint32>::max();
}

QString quoted(QString text)
{
    if (text.size() > 40)
        text = text.left(40) + "...";
    return "'" + text + "'";
}

// ---------------------------------------------------------------- XML

class XmlWalk {
public:
    // Decoded as libplist reads it, UTF-8 whatever the document declares: the
    // reader then checks the characters that will be stored. Left to decode a
    // declared UTF-7 itself, it saw U+FFFD where libplist keeps a NUL or a
    // control character the writer refuses, so the list could not be saved.
    explicit XmlWalk(const QByteArray &data) : m_reader(QString::fromUtf8(data)) {}

    QString run()
    {
        plist();
        return m_error;
    }

private:
    bool plist()
    {
        const auto first = next("root");
        if (first == QXmlStreamReader::Invalid)
            return false;
        if (first != QXmlStreamReader::StartElement)
            return fail("no <plist> element", "root");
        if (m_reader.name() != QLatin1String("plist"))
            return fail(QString("expected <plist>, found <%1>").arg(m_reader.name()), "root");
        const auto inner = next("root");
        if (inner == QXmlStreamReader::EndElement)
            return fail("no value inside <plist>", "root");
        if (inner != QXmlStreamReader::StartElement || !value("root", 0))
            return false;
        const auto close = next("root");
        if (close == QXmlStreamReader::StartElement)
            return fail("more than one value inside <plist>", "root");
        if (close != QXmlStreamReader::EndElement)
            return false;
        const auto end = next("root");
        return end == QXmlStreamReader::EndDocument || fail("content after </plist>", "root");
    }

    bool fail(const QString &what, const QString &path)
    {
        if (m_error.isEmpty())
            m_error = QString("%1 at %2 (line %3)").arg(what, path).arg(m_reader.lineNumber());
        return false;
    }

    bool failSyntax(const QString &path)
    {
        if (m_error.isEmpty())
            m_error = QString("malformed XML (%1) at %2 (line %3, column %4)")
                          .arg(m_reader.errorString(), path)
                          .arg(m_reader.lineNumber())
                          .arg(m_reader.columnNumber());
        return false;
    }

    // The next start or end element, passing over what carries no value;
    // Invalid once something is wrong (the error is set then).
    QXmlStreamReader::TokenType next(const QString &path)
    {
        while (!m_reader.atEnd()) {
            const auto token = m_reader.readNext();
            switch (token) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                continue;
            case QXmlStreamReader::DTD:
                // libplist refuses them, and they are how entity bombs start.
                if (!m_reader.entityDeclarations().isEmpty()) {
                    fail("entity declarations are not supported", path);
                    return QXmlStreamReader::Invalid;
                }
                continue;
            case QXmlStreamReader::Characters:
                if (m_reader.isWhitespace())
                    continue;
                fail("unexpected text " + quoted(m_reader.text().toString().trimmed()), path);
                return QXmlStreamReader::Invalid;
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
                return token;
            default:
                failSyntax(path);
                return QXmlStreamReader::Invalid;
            }
        }
        if (m_reader.hasError()) {
            failSyntax(path);
            return QXmlStreamReader::Invalid;
        }
        return QXmlStreamReader::EndDocument;
    }

    bool text(const QString &path, QString &out)
    {
        out = m_reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        return !m_reader.hasError() || failSyntax(path);
    }

    // At a start element: checks the value it opens, up to its end element.
    bool value(const QString &path, int depth)
    {
        if (depth > PropertyListCheck::MaxDepth)
            return fail("values nested too deeply", path);
        if (++m_values > PropertyListCheck::MaxValues)
            return fail("too many values", path);
        const QString name = m_reader.name().toString();
        if (name == "dict")
            return dict(path, depth);
        if (name == "array")
            return array(path, depth);
        if (name == "key")
            return fail("<key> outside a dict", path);
        QString content;
        if (!text(path, content))
            return false;
        if (name == "string")
            return true;
        content = content.trimmed();
        QString problem;
        if (name == "integer")
            problem = integerProblem(content);
        else if (name == "real")
            problem = realProblem(content);
        else if (name == "true" || name == "false")
            problem = content.isEmpty() ? QString() : QString("unexpected text %1 inside <%2>").arg(quoted(content), name);
        else if (name == "date")
            problem = dateProblem(content);
        else if (name == "data")
            problem = dataProblem(content);
        else
            problem = QString("unknown element <%1>").arg(name);
        return problem.isEmpty() || fail(problem, path);
    }

    bool dict(const QString &path, int depth)
    {
        for (;;) {
            const auto token = next(path);
            if (token == QXmlStreamReader::EndElement)
                return true;
            if (token != QXmlStreamReader::StartElement)
                return fail("unterminated <dict>", path);
            if (m_reader.name() != QLatin1String("key"))
                return fail(QString("expected <key>, found <%1>").arg(m_reader.name()), path);
            QString key;
            if (!text(path, key))
                return false;
            const QString child = path + "." + key;
            const auto valueToken = next(child);
            if (valueToken == QXmlStreamReader::EndElement)
                return fail(QString("no value for key %1").arg(quoted(key)), path);
            if (valueToken != QXmlStreamReader::StartElement)
                return fail("unterminated <dict>", path);
            if (!value(child, depth + 1))
                return false;
        }
    }

    bool array(const QString &path, int depth)
    {
        for (int index = 0;; ++index) {
            const auto token = next(path);
            if (token == QXmlStreamReader::EndElement)
                return true;
            if (token != QXmlStreamReader::StartElement)
                return fail("unterminated <array>", path);
            if (!value(QString("%1[%2]").arg(path).arg(index), depth + 1))
                return false;
        }
    }

    static QString integerProblem(const QString &text)
    {
        QString digits = text;
        const bool negative = digits.startsWith('-');
        if (negative || digits.startsWith('+'))
            digits.remove(0, 1);
        int base = 10;
        if (digits.startsWith("0x", Qt::CaseInsensitive)) {
            digits.remove(0, 2);
            base = 16;
        }
        static const QRegularExpression decimal("^[0-9]+$"), hex("^[0-9A-Fa-f]+$");
        if (!(base == 10 ? decimal : hex).match(digits).hasMatch())
            return QString("integer %1 is not a number").arg(quoted(text));
        bool ok = false;
        const quint64 magnitude = digits.toULongLong(&ok, base);
        const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
        if (!ok || magnitude > limit)
            return QString("integer %1 does not fit in 64 bits").arg(quoted(text));
        return {};
    }

    static QString realProblem(const QString &text)
    {
        static const QStringList named = {"nan", "inf", "+inf", "-inf", "infinity", "+infinity", "-infinity"};
        if (named.contains(text.toLower()))
            return {};
        bool ok = false;
        text.toDouble(&ok);
        return ok ? QString() : QString("real %1 is not a number").arg(quoted(text));
    }

    static QString dateProblem(const QString &text)
    {
        static const QRegularExpression shape(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z?$)");
        if (!shape.match(text).hasMatch())
            return QString("date %1 is not of the form 2001-01-01T00:00:00Z").arg(quoted(text));
        QString naive = text;
        if (naive.endsWith('Z'))
            naive.chop(1);
        QDateTime date = QDateTime::fromString(naive, Qt::ISODateWithMs);
        if (!date.isValid())
            return QString("date %1 is not a valid date").arg(quoted(text));
        date.setTimeZone(QTimeZone::utc());
        return dateInRange(date) ? QString() : QString("date %1 is out of range").arg(quoted(text));
    }

    static QString dataProblem(const QString &text)
    {
        QByteArray compact = text.toLatin1();
        compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? QString() : QString("data is not valid base64");
    }

    QXmlStreamReader m_reader;
    QString m_error;
    qint64 m_values = 0;
};

// ---------------------------------------------------------------- binary

// Where a value sits, rendered only when something is wrong there: a forged
// list may be walked millions of times before the limit stops it.
struct Path {
    const Path *parent = nullptr;
    const QString *key = nullptr;
    quint64 index = 0;

    QString render() const
    {
        if (!parent)
            return "root";
        return key ? parent->render() + "." + *key : QString("%1[%2]").arg(parent->render()).arg(index);
    }
};

class BinaryWalk {
public:
    explicit BinaryWalk(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData())), m_size(quint64(data.size()))
    {
    }

    QString run()
    {
        if (m_size < HeaderSize + TrailerSize)
            return "binary property list is truncated";
        if (std::memcmp(m_data, "bplist00", HeaderSize) != 0)
            return "unsupported binary property list version";
        const uchar *trailer = m_data + m_size - TrailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        if (!validWidth(m_offsetSize) || !validWidth(m_refSize))
            return "binary property list trailer has invalid integer widths";
        if (m_objectCount == 0 || top >= m_objectCount)
            return "binary property list trailer names no valid top object";
        if (m_tableOffset < HeaderSize || m_tableOffset > m_size - TrailerSize
            || m_objectCount > (m_size - TrailerSize - m_tableOffset) / m_offsetSize)
            return "binary property list offset table lies outside the file";
        m_onPath.assign(m_objectCount, false);
        walk(top, Path{}, 0);
        return m_error;
    }

private:
    static constexpr quint64 HeaderSize = 8;
    static constexpr quint64 TrailerSize = 32;

    // Any width from one to eight bytes: writers, libplist among them, use three
    // for a list past 64 KiB or past 65,536 objects.
    static bool validWidth(quint64 w) { return w >= 1 && w <= 8; }

    static quint64 bigEndian(const uchar *p, quint64 width)
    {
        quint64 v = 0;
        for (quint64 i = 0; i < width; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    bool fail(const QString &what, const Path &path, quint64 object)
    {
        if (m_error.isEmpty())
            m_error = QString("%1 at %2 (object %3)").arg(what, path.render()).arg(object);
        return false;
    }

    // Whether [at, at + length) lies inside the object area.
    bool inside(quint64 at, quint64 length) const
    {
        return at <= m_tableOffset && length <= m_tableOffset - at;
    }

    // The length of a data, string or container object whose marker is at
    // `at`, and where its payload begins.
    bool length(quint64 at, quint64 &count, quint64 &payload)
    {
        const uint info = m_data[at] & 0x0F;
        if (info != 0x0F) {
            count = info;
            payload = at + 1;
            return true;
        }
        if (!inside(at + 1, 1) || (m_data[at + 1] & 0xF0) != 0x10 || (m_data[at + 1] & 0x0F) > 3)
            return false;
        const quint64 width = quint64(1) << (m_data[at + 1] & 0x0F);
        if (!inside(at + 2, width))
            return false;
        count = bigEndian(m_data + at + 2, width);
        payload = at + 2 + width;
        return true;
    }

    quint64 offsetOf(quint64 object) const
    {
        return bigEndian(m_data + m_tableOffset + object * m_offsetSize, m_offsetSize);
    }

    bool refs(quint64 payload, quint64 count, const Path &path, quint64 object)
    {
        if (count > m_tableOffset / m_refSize || !inside(payload, count * m_refSize))
            return fail("container runs past the end", path, object);
        return true;
    }

    bool keyAt(quint64 ref, QString &key)
    {
        const quint64 at = offsetOf(ref);
        quint64 count = 0, payload = 0;
        if (at < HeaderSize || at >= m_tableOffset || !length(at, count, payload))
            return false;
        const uint type = m_data[at] >> 4;
        if (type == 0x5 && inside(payload, count)) {
            key = QString::fromLatin1(reinterpret_cast<const char *>(m_data + payload), qsizetype(count));
        } else if (type == 0x6 && count <= m_tableOffset / 2 && inside(payload, count * 2)) {
            key.reserve(qsizetype(count));
            for (quint64 i = 0; i < count; ++i)
                key += QChar(char16_t(bigEndian(m_data + payload + 2 * i, 2)));
        } else {
            return false;
        }
        // libplist aborts the process on a key with a NUL inside.
        return !key.contains(QChar(0));
    }

    bool walk(quint64 object, const Path &path, int depth)
    {
        if (depth > PropertyListCheck::MaxDepth)
            return fail("values nested too deeply", path, object);
        if (++m_values > PropertyListCheck::MaxValues)
            return fail("too many values", path, object);
        if (m_onPath[object])
            return fail("object contains itself", path, object);
        const quint64 at = offsetOf(object);
        if (at < HeaderSize || at >= m_tableOffset)
            return fail("object lies outside the object area", path, object);
        const uint type = m_data[at] >> 4, info = m_data[at] & 0x0F;
        quint64 count = 0, payload = 0;
        switch (type) {
        case 0x0:
            if (info == 0x8 || info == 0x9)
                return true;
            return fail(info == 0 ? "null values are not supported" : "unknown object type", path, object);
        case 0x1:
            if (info > 4 || !inside(at + 1, quint64(1) << info))
                return fail("integer runs past the end or is too wide", path, object);
            if (info == 4 && (bigEndian(m_data + at + 1, 8) != 0 || (m_data[at + 9] & 0x80)))
                return fail("integer does not fit in 64 bits", path, object);
            return true;
        case 0x2:
            if ((info != 2 && info != 3) || !inside(at + 1, quint64(1) << info))
                return fail("real has an invalid width or runs past the end", path, object);
            return true;
        case 0x3:
            if (info != 3 || !inside(at + 1, 8))
                return fail("date has an invalid width or runs past the end", path, object);
            return dateInRange(binaryDate(at + 1)) || fail("date is out of range", path, object);
        case 0x4:
            if (!length(at, count, payload) || !inside(payload, count))
                return fail("data runs past the end", path, object);
            return true;
        // Texts with a NUL inside are refused as the writer refuses them (the
        // C interface ends a text there): a list that held one would read but
        // could never be saved again, taking every other value with it.
        case 0x5:
            if (!length(at, count, payload) || !inside(payload, count))
                return fail("string runs past the end", path, object);
            return !std::memchr(m_data + payload, 0, count) || fail("text with a NUL character", path, object);
        case 0x6:
            if (!length(at, count, payload) || count > m_tableOffset / 2 || !inside(payload, count * 2))
                return fail("string runs past the end", path, object);
            for (quint64 i = 0; i < count; ++i) {
                if (bigEndian(m_data + payload + 2 * i, 2) == 0)
                    return fail("text with a NUL character", path, object);
            }
            return true;
        case 0x8:
            return fail("archiver object references (UID) are not supported", path, object);
        case 0xA:
            if (!length(at, count, payload) || !refs(payload, count, path, object))
                return m_error.isEmpty() ? fail("array runs past the end", path, object) : false;
            return children(object, payload, count, depth, [&](quint64 i) { return Path{&path, nullptr, i}; });
        case 0xD:
            if (!length(at, count, payload) || count > m_tableOffset / 2 || !refs(payload, count * 2, path, object))
                return m_error.isEmpty() ? fail("dict runs past the end", path, object) : false;
            return dict(object, payload, count, path, depth);
        default:
            return fail(QString("unknown object type 0x%1").arg(m_data[at], 2, 16, QChar('0')), path, object);
        }
    }

    QDateTime binaryDate(quint64 at) const
    {
        const quint64 bits = bigEndian(m_data + at, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        if (!(seconds > -1e12 && seconds < 1e12))
            return {};
        return epoch.addSecs(qint64(seconds));
    }

    template <typename PathOf>
    bool children(quint64 object, quint64 payload, quint64 count, int depth, PathOf pathOf)
    {
        m_onPath[object] = true;
        for (quint64 i = 0; i < count; ++i) {
            const quint64 ref = bigEndian(m_data + payload + i * m_refSize, m_refSize);
            if (ref >= m_objectCount)
                return fail("reference to a missing object", pathOf(i), object);
            if (!walk(ref, pathOf(i), depth + 1))
                return false;
        }
        m_onPath[object] = false;
        return true;
    }

    bool dict(quint64 object, quint64 payload, quint64 count, const Path &path, int depth)
    {
        std::vector<QString> keys;
        keys.reserve(count);
        for (quint64 i = 0; i < count; ++i) {
            const quint64 ref = bigEndian(m_data + payload + i * m_refSize, m_refSize);
            QString key;
            if (ref >= m_objectCount || !keyAt(ref, key))
                return fail("dict key is not a string", path, object);
            keys.push_back(key);
        }
        return children(object, payload + count * m_refSize, count, depth,
                        [&](quint64 i) { return Path{&path, &keys[i], i}; });
    }

    const uchar *m_data;
    quint64 m_size;
    quint64 m_offsetSize = 0, m_refSize = 0, m_objectCount = 0, m_tableOffset = 0;
    std::vector<bool> m_onPath;
    qint64 m_values = 0;
    QString m_error;
};

} // namespace

QString PropertyListCheck::xml(const QByteArray &data) { return XmlWalk(data).run(); }

QString PropertyListCheck::binary(const QByteArray &data) { return BinaryWalk(data).run(); }

} // namespace fnd
