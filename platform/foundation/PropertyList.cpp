#include "foundation/PropertyList.h"

#include "foundation/AtomicFile.h"
#include "foundation/PropertyListCheck.h"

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

// ------------------------------------------------------------ plist -> QVariant

QDateTime dateOf(plist_t node)
{
    int32_t seconds = 0, micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // libplist truncates toward zero and hands back the fraction unsigned, so a
    // date before the reference date comes back as (-99, 750000) for -99.75 s.
    const qint64 ms = seconds < 0 ? qint64(seconds) * 1000 - (micros + 500) / 1000
                                  : qint64(seconds) * 1000 + (micros + 500) / 1000;
    return referenceDate().addMSecs(ms);
}

QString textOf(plist_t node)
{
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(node, &length);
    return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
}

// Where a value being converted sits, rendered only for a problem: building
// the text for every value cost more than the conversion itself.
struct ReadPlace {
    const ReadPlace *parent = nullptr;
    const QString *key = nullptr;
    uint32_t index = 0;

    QString render() const
    {
        if (!parent)
            return "root";
        return key ? parent->render() + "." + *key : QString("%1[%2]").arg(parent->render()).arg(index);
    }
};

std::optional<QVariant> variantOf(plist_t node, const ReadPlace &place, QString &problem)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return QVariant(v != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return QVariant(qint64(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return QVariant(v);
    }
    case PLIST_STRING:
        return QVariant(textOf(node));
    case PLIST_DATE:
        return QVariant(dateOf(node));
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto value = variantOf(plist_array_get_item(node, i), ReadPlace{&place, nullptr, i}, problem);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item)
                break;
            const QString name = QString::fromUtf8(key);
            std::free(key);
            auto value = variantOf(item, ReadPlace{&place, &name, 0}, problem);
            if (!value) {
                std::free(it);
                return std::nullopt;
            }
            map.insert(name, *value);
        }
        std::free(it);
        return QVariant(map);
    }
    default:
        problem = QString("unsupported value at %1").arg(place.render());
        return std::nullopt;
    }
}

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
    const auto detected = detectFormat(data);
    if (!detected) {
        setError(error, Malformed, "not a property list (neither XML nor binary) at root");
        return std::nullopt;
    }
    if (format)
        *format = *detected;
    if (quint64(data.size()) > std::numeric_limits<uint32_t>::max()) {
        setError(error, Malformed, "property list too large at root");
        return std::nullopt;
    }
    const QString problem = *detected == Format::Xml ? PropertyListCheck::xml(data)
                                                     : PropertyListCheck::binary(data);
    if (!problem.isEmpty()) {
        setError(error, Malformed, problem);
        return std::nullopt;
    }
    plist_t raw = nullptr;
    if (*detected == Format::Xml)
        plist_from_xml(data.constData(), uint32_t(data.size()), &raw);
    else
        plist_from_bin(data.constData(), uint32_t(data.size()), &raw);
    const Node root(raw);
    if (!root) {
        setError(error, Malformed, "property list could not be parsed at root");
        return std::nullopt;
    }
    QString conversion;
    auto value = variantOf(root.get(), ReadPlace{}, conversion);
    if (!value)
        setError(error, Unsupported, conversion);
    return value;
}

std::optional<QVariant> PropertyList::readFile(const QString &path, Error *error, Format *format)
{
    Error readError;
    const auto bytes = AtomicFile::readFile(path, &readError);
    if (!bytes) {
        setError(error, Io, readError.localizedDescription());
        return std::nullopt;
    }
    Error parseError;
    auto value = fromData(*bytes, &parseError, format);
    if (!value && error)
        *error = Error(ErrorDomain, parseError.code(), QString("%1: %2").arg(path, parseError.localizedDescription()));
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

bool PropertyList::writeFile(const QString &path, const QVariant &root, Format format, Error *error)
{
    const auto data = toData(root, format, error);
    if (!data)
        return false;
    Error writeError;
    if (!AtomicFile::writeFile(path, *data, &writeError)) {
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
    QString problem;
    auto result = variantOf(node.get(), ReadPlace{}, problem);
    if (!result)
        setError(error, Unsupported, problem);
    return result;
}

} // namespace fnd
