#include "foundation/PropertyList.h"

#include "foundation/AtomicFile.h"
#include "foundation/PropertyListCheck.h"
#include "foundation/PropertyListDocument.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <cctype>
#include <cstdlib>
#include <limits>
#include <memory>

namespace fnd {
namespace {

struct NodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

const QDateTime &referenceDate()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch;
}

void setError(Error *error, int code, const QString &text)
{
    if (error)
        *error = Error(PropertyList::ErrorDomain, code, text);
}

enum Code { Malformed = 1, Unsupported = 2, Io = 3 };

std::optional<QVariant> variantOf(const PropertyListNode &root, Error *error)
{
    QString problem;
    auto value = root.toVariant(&problem);
    if (!value)
        setError(error, Unsupported, problem);
    return value;
}

// ------------------------------------------------------------ QVariant -> plist

class Writer {
public:
    Writer(PropertyList::Format format) : m_format(format) {}

    // Nothing when the value cannot be stored; problem() says where.
    Node node(const QVariant &value, const QString &path, int depth = 0)
    {
        if (depth > PropertyListCheck::MaxDepth)
            return fail("values nested too deeply", path);
        switch (value.typeId()) {
        case QMetaType::Bool:
            return Node(plist_new_bool(value.toBool()));
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::SChar:
        case QMetaType::Char:
            return Node(plist_new_uint(quint64(value.toLongLong())));
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::UChar:
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return fail("integer does not fit in 64 bits", path);
            return Node(plist_new_uint(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return Node(plist_new_real(value.toDouble()));
        case QMetaType::QString:
            return string(value.toString(), path);
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return Node(plist_new_data(bytes.constData(), quint64(bytes.size())));
        }
        case QMetaType::QDateTime:
            return date(value.toDateTime(), path);
        case QMetaType::QVariantMap:
            return dict(value.toMap(), path, depth);
        case QMetaType::QVariantHash: {
            const QVariantHash hash = value.toHash();
            QVariantMap map;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                map.insert(it.key(), it.value());
            return dict(map, path, depth);
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return array(value.toList(), path, depth);
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return fail("a null value cannot be stored", path);
        default:
            return fail(QString("a %1 cannot be stored").arg(value.typeName()), path);
        }
    }

    const QString &problem() const { return m_problem; }

private:
    Node fail(const QString &what, const QString &path)
    {
        if (m_problem.isEmpty())
            m_problem = QString("%1 at %2").arg(what, path);
        return nullptr;
    }

    // The C interface ends a text at NUL, and XML has no way to spell most
    // control characters nor U+FFFE and U+FFFF (which binary lists hold);
    // refusing beats writing a file that cannot be read back.
    QString textProblem(const QString &text) const
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QChar(0))
                return "text with a NUL character";
            // UTF-8 has no spelling for half a pair: the conversion would put
            // "?" in its place, and the text read back would not be the one saved.
            if (c.isSurrogate()) {
                const bool paired = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
                if (!paired)
                    return QString("text with a lone surrogate U+%1").arg(c.unicode(), 4, 16, QChar('0'));
                ++i;
                continue;
            }
            const bool xmlCannotSpell = (c < QChar(0x20) && c != '\t' && c != '\n' && c != '\r')
                                        || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
            if (m_format == PropertyList::Format::Xml && xmlCannotSpell)
                return QString("character U+%1 cannot be written to XML").arg(c.unicode(), 4, 16, QChar('0'));
        }
        return {};
    }

    Node string(const QString &text, const QString &path)
    {
        const QString problem = textProblem(text);
        if (!problem.isEmpty())
            return fail(problem, path);
        return Node(plist_new_string(text.toUtf8().constData()));
    }

    Node date(const QDateTime &value, const QString &path)
    {
        if (!value.isValid())
            return fail("an invalid date cannot be stored", path);
        const qint64 ms = referenceDate().msecsTo(value);
        const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        if (seconds < std::numeric_limits<qint32>::min() || seconds > std::numeric_limits<qint32>::max())
            return fail("date is out of range", path);
        // XML keeps whole seconds only, and libplist would round those toward
        // the reference date; dropping the fraction here keeps the file exact.
        const qint32 micros = m_format == PropertyList::Format::Xml ? 0 : qint32((ms - seconds * 1000) * 1000);
        return Node(plist_new_date(qint32(seconds), micros));
    }

    Node dict(const QVariantMap &map, const QString &path, int depth)
    {
        Node dict(plist_new_dict());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString child = path + "." + it.key();
            const QString problem = textProblem(it.key());
            if (!problem.isEmpty())
                return fail(problem + " in a key", child);
            Node value = node(it.value(), child, depth + 1);
            if (!value)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), value.release());
        }
        return dict;
    }

    Node array(const QVariantList &list, const QString &path, int depth)
    {
        Node array(plist_new_array());
        for (qsizetype i = 0; i < list.size(); ++i) {
            Node value = node(list.at(i), QString("%1[%2]").arg(path).arg(i), depth + 1);
            if (!value)
                return nullptr;
            plist_array_append_item(array.get(), value.release());
        }
        return array;
    }

    PropertyList::Format m_format;
    QString m_problem;
};

} // namespace

std::optional<PropertyList::Format> PropertyList::detectFormat(const QByteArray &data)
{
    if (data.startsWith("bplist"))
        return Format::Binary;
    qsizetype i = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < data.size() && std::isspace(uchar(data.at(i))))
        ++i;
    if (i < data.size() && data.at(i) == '<')
        return Format::Xml;
    return std::nullopt;
}

std::optional<QVariant> PropertyList::fromData(const QByteArray &data, Error *error, Format *format)
{
    const auto document = PropertyListDocument::fromData(data, error, format);
    return document ? variantOf(document->root(), error) : std::nullopt;
}

std::optional<QVariant> PropertyList::readFile(const QString &path, Error *error, Format *format)
{
    const auto document = PropertyListDocument::readFile(path, error, format);
    if (!document)
        return std::nullopt;
    Error conversionError;
    auto value = variantOf(document->root(), &conversionError);
    if (!value && error)
        *error = Error(ErrorDomain, conversionError.code(), QString("%1: %2").arg(path, conversionError.localizedDescription()));
    return value;
}

std::optional<QByteArray> PropertyList::toData(const QVariant &root, Format format, Error *error)
{
    Writer writer(format);
    const Node node = writer.node(root, "root");
    if (!node) {
        setError(error, Unsupported, writer.problem());
        return std::nullopt;
    }
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(node.get(), &bytes, &length);
    else
        plist_to_bin(node.get(), &bytes, &length);
    if (!bytes) {
        setError(error, Unsupported, "property list could not be written at root");
        return std::nullopt;
    }
    QByteArray data(bytes, qsizetype(length));
    if (format == Format::Xml)
        plist_to_xml_free(bytes);
    else
        plist_to_bin_free(bytes);
    return data;
}

bool PropertyList::writeFile(const QString &path, const QVariant &root, Format format, Error *error,
                             AtomicFile::Access access)
{
    const auto data = toData(root, format, error);
    if (!data)
        return false;
    Error writeError;
    if (!AtomicFile::writeFile(path, *data, &writeError, access)) {
        setError(error, Io, writeError.localizedDescription());
        return false;
    }
    return true;
}

std::optional<QVariant> PropertyList::normalized(const QVariant &value, Error *error)
{
    Writer writer(Format::Binary);
    const Node node = writer.node(value, "root");
    if (!node) {
        setError(error, Unsupported, writer.problem());
        return std::nullopt;
    }
    return variantOf(PropertyListNode(node.get()), error);
}

} // namespace fnd
