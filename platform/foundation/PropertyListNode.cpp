#include "foundation/PropertyListNode.h"

#include <QDateTime>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>

namespace fnd {
namespace {

const QDateTime &nodeReferenceDate()
{
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch;
}

QDateTime nodeDate(plist_t node)
{
    int32_t seconds = 0, micros = 0;
    plist_get_date_val(node, &seconds, &micros);
    // libplist truncates toward zero and hands back the fraction unsigned, so a
    // date before the reference date comes back as (-99, 750000) for -99.75 s.
    const qint64 ms = seconds < 0 ? qint64(seconds) * 1000 - (micros + 500) / 1000
                                  : qint64(seconds) * 1000 + (micros + 500) / 1000;
    return nodeReferenceDate().addMSecs(ms);
}

// Where a value being converted sits, rendered only for a problem: building
// the text for every value cost more than the conversion itself.
struct NodePlace {
    const NodePlace *parent = nullptr;
    const QString *key = nullptr;
    uint32_t index = 0;

    QString render() const
    {
        if (!parent)
            return "root";
        return key ? parent->render() + "." + *key : QString("%1[%2]").arg(parent->render()).arg(index);
    }
};

std::optional<QVariant> nodeVariant(const PropertyListNode &node, const NodePlace &place, QString &problem)
{
    switch (node.type()) {
    case PropertyListNode::Type::Bool:
        return QVariant(node.boolean());
    case PropertyListNode::Type::Integer:
        return QVariant(node.integer());
    case PropertyListNode::Type::Real:
        return QVariant(node.real());
    case PropertyListNode::Type::String:
        return QVariant(node.text());
    case PropertyListNode::Type::Date:
    case PropertyListNode::Type::Data:
        return node.toVariant();
    case PropertyListNode::Type::Array: {
        QVariantList list;
        const uint32_t count = node.count();
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto value = nodeVariant(node.at(i), NodePlace{&place, nullptr, i}, problem);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return QVariant(list);
    }
    case PropertyListNode::Type::Dict: {
        QVariantMap map;
        bool failed = false;
        node.forEachEntry([&](std::string_view key, const PropertyListNode &item) {
            if (failed)
                return;
            const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
            auto value = nodeVariant(item, NodePlace{&place, &name, 0}, problem);
            if (!value)
                failed = true;
            else
                map.insert(name, *value);
        });
        if (failed)
            return std::nullopt;
        return QVariant(map);
    }
    default:
        problem = QString("unsupported value at %1").arg(place.render());
        return std::nullopt;
    }
}

} // namespace

PropertyListNode::Type PropertyListNode::type() const
{
    if (!m_node)
        return Type::None;
    switch (plist_get_node_type(m_node)) {
    case PLIST_BOOLEAN:
        return Type::Bool;
    case PLIST_UINT:
        return Type::Integer;
    case PLIST_REAL:
        return Type::Real;
    case PLIST_STRING:
        return Type::String;
    case PLIST_DATE:
        return Type::Date;
    case PLIST_DATA:
        return Type::Data;
    case PLIST_ARRAY:
        return Type::Array;
    case PLIST_DICT:
        return Type::Dict;
    default:
        return Type::Other;
    }
}

bool PropertyListNode::boolean() const
{
    uint8_t value = 0;
    plist_get_bool_val(m_node, &value);
    return value != 0;
}

qint64 PropertyListNode::integer() const
{
    uint64_t value = 0;
    plist_get_uint_val(m_node, &value);
    return qint64(value);
}

double PropertyListNode::real() const
{
    double value = 0;
    plist_get_real_val(m_node, &value);
    return value;
}

QString PropertyListNode::text() const
{
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(m_node, &length);
    return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
}

uint32_t PropertyListNode::count() const { return plist_array_get_size(m_node); }

PropertyListNode PropertyListNode::at(uint32_t index) const
{
    return PropertyListNode(plist_array_get_item(m_node, index));
}

void *PropertyListNode::beginEntries() const
{
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(m_node, &iterator);
    return iterator;
}

bool PropertyListNode::nextEntry(void *iterator, char **key, PropertyListNode *value) const
{
    plist_t item = nullptr;
    *key = nullptr;
    plist_dict_next_item(m_node, iterator, key, &item);
    if (!item) {
        std::free(*key);
        return false;
    }
    if (!*key) // the check refuses keyless entries; an empty key keeps the walk sound anyway
        *key = static_cast<char *>(std::calloc(1, 1));
    *value = PropertyListNode(item);
    return true;
}

void PropertyListNode::freeKey(char *key) { std::free(key); }

void PropertyListNode::endEntries(void *iterator) { std::free(iterator); }

bool PropertyListNode::holdsOnlyTreeTypes() const
{
    switch (type()) {
    case Type::Array: {
        const uint32_t size = count();
        for (uint32_t i = 0; i < size; ++i) {
            if (!at(i).holdsOnlyTreeTypes())
                return false;
        }
        return true;
    }
    case Type::Dict: {
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(m_node, &iterator);
        bool sound = true;
        for (;;) {
            plist_t item = nullptr;
            plist_dict_next_item(m_node, iterator, nullptr, &item);
            if (!item || !(sound = PropertyListNode(item).holdsOnlyTreeTypes()))
                break;
        }
        std::free(iterator);
        return sound;
    }
    case Type::None:
    case Type::Other:
        return false;
    default:
        return true;
    }
}

std::optional<QVariant> PropertyListNode::toVariant(QString *problem) const
{
    switch (type()) {
    case Type::Date:
        return QVariant(nodeDate(m_node));
    case Type::Data: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(m_node, &length);
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    default: {
        QString local;
        auto value = nodeVariant(*this, NodePlace{}, problem ? *problem : local);
        return value;
    }
    }
}

} // namespace fnd
