#include "network/KBaseContent.h"

#include "core/KXCommons.h"
#include "core/kxobject.h"

#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/PropertyListDocument.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QVarLengthArray>

#include <cmath>
#include <mutex>

namespace {

// Functions rather than constants: record tables are built while the
// program starts, in whatever order the files' constants are made.
QString extrInfoKey() { return QStringLiteral("extrInfo"); }

// The empty text of a field that was read: set, unlike the null text of an
// unset field.
QString emptyText() { return QStringLiteral(""); }

bool asDictionary(const QVariant &value, QVariantMap *out)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        *out = value.toMap();
        return true;
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        out->clear();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            out->insert(it.key(), it.value());
        return true;
    }
    default:
        return false;
    }
}

bool asList(const QVariant &value, QVariantList *out)
{
    const int id = value.metaType().id();
    if (id != QMetaType::QVariantList && id != QMetaType::QStringList)
        return false;
    *out = value.toList();
    return true;
}

// The value jsonDictionary stores for a field: "" for anything the emptiness
// rule counts as nothing.
QVariant storedValue(const QVariant &value)
{
    return KXCommons::judgeNil(value) ? QVariant(emptyText()) : value;
}

// A copy of the tree that a property list can hold: the null object and
// other values a list has no type for become text.
QVariant storable(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return emptyText();
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap dictionary;
        asDictionary(value, &dictionary);
        for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
            it.value() = storable(it.value());
        return dictionary;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = storable(element);
        return list;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble()) ? value : QVariant(kxobject::description(value));
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
        return value;
    default:
        return kxobject::description(value);
    }
}

// A record written from a record that keeps leftovers carries them under
// "extrInfo": they rejoin the leftovers instead of nesting one level deeper
// at every save and load.
QVariantMap leftoversOf(QVariantMap dictionary)
{
    const QVariant stored = dictionary.take(extrInfoKey());
    QVariantMap earlier;
    if (asDictionary(stored, &earlier)) {
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            if (!dictionary.contains(it.key()))
                dictionary.insert(it.key(), it.value());
        }
    }
    return dictionary;
}

// Only a text that starts with a blank or with the first character of a
// null marker can be the empty text or a marker once its blanks are gone.
bool mayBeNilText(const QString &text)
{
    if (text.isEmpty())
        return true;
    const QChar first = text.front();
    return first == u' ' || first == u'n' || first == u'(' || first == u'<';
}

bool isNilText(const QString &text) { return mayBeNilText(text) && KXCommons::judgeNil(QVariant(text)); }

// An array element that is neither a list nor a record: its text, unless the
// emptiness rule counts it as nothing.
void appendScalarElement(const QVariant &element, KXArray &target)
{
    if (element.metaType().id() == QMetaType::QString) {
        const QString text = element.toString();
        if (!isNilText(text))
            target.append(text);
    } else if (!KXCommons::judgeNil(element)) {
        target.append(KBaseContent::getDicValueForKey(element));
    }
}

// What a dictionary lookup gives for a key the dictionary lacks.
const QVariant &missingValue()
{
    static const QVariant missing;
    return missing;
}

// The dictionary's value for each key number of the table (null for a key
// it lacks), found in one walk over both key lists, which share an order:
// a lookup per field was most of the cost of reading a wide record.
QVarLengthArray<const QVariant *, 64> valuesBySlot(const kxrecord::Fields &table, const QVariantMap &dictionary)
{
    QVarLengthArray<const QVariant *, 64> values(table.keySlotCount(), nullptr);
    auto entry = dictionary.constBegin();
    const auto end = dictionary.constEnd();
    for (const auto &[key, slot] : table.keysInMapOrder()) {
        int order = -1;
        while (entry != end && (order = entry.key().compare(key)) < 0)
            ++entry;
        if (entry == end)
            break;
        if (order == 0)
            values[slot] = &entry.value();
    }
    return values;
}

} // namespace

std::shared_ptr<KBaseContent> KBaseContent::create() { return std::make_shared<KBaseContent>(); }

std::shared_ptr<KBaseContent> KBaseContent::createWithDictionary(const QVariant &source)
{
    auto record = create();
    record->parseIfDictionary(source);
    return record;
}

std::shared_ptr<KBaseContent> KBaseContent::createWithJSON(const QJsonValue &source)
{
    auto record = create();
    record->parseIfJSONObject(source);
    return record;
}

std::shared_ptr<KBaseContent> KBaseContent::createWithPath(const QString &path)
{
    auto record = create();
    record->parseFile(path);
    return record;
}

std::shared_ptr<KBaseContent> KBaseContent::createWithClassName(const QString &className,
                                                                const QVariant &dictionary)
{
    registerRootClass();
    std::shared_ptr<KBaseContent> record = fnd::ClassRegistry::create<KBaseContent>(className);
    if (record)
        record->parseIfDictionary(dictionary);
    return record;
}

void KBaseContent::registerRootClass()
{
    static std::once_flag once;
    std::call_once(once, [] { fnd::ClassRegistry::registerClass<KBaseContent>(QStringLiteral("KBaseContent")); });
}

const kxrecord::Fields &KBaseContent::fields()
{
    static const kxrecord::Fields table("KBaseContent", nullptr, {}, false);
    return table;
}

void KBaseContent::parseIfDictionary(const QVariant &source)
{
    if (kxobject::isDictionary(source))
        parse(source);
}

void KBaseContent::parseIfJSONObject(const QJsonValue &source)
{
    if (source.isObject())
        parseJSONObject(source.toObject());
}

bool KBaseContent::parseFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    fnd::Error error;
    // Straight from the list's nodes: the QVariant tree between was most of
    // the time of answering a cached page.
    const std::optional<fnd::PropertyListDocument> document = fnd::PropertyListDocument::readFile(path, &error);
    if (!document) {
        fnd::log::warn(QStringLiteral("record file %1 unreadable: %2").arg(path, error.localizedDescription()));
        return false;
    }
    if (document->root().type() != fnd::PropertyListNode::Type::Dict) {
        fnd::log::warn(QStringLiteral("record file %1: expected dict at root").arg(path));
        return false;
    }
    KXPlistReader::parseRecord(*this, document->root());
    return true;
}

void KBaseContent::parse(const QVariant &source)
{
    const kxrecord::Fields &table = recordFields();
    QVariantMap dictionary;
    if (!asDictionary(source, &dictionary)) {
        if (table.keepsLeftovers())
            m_extrInfo = source;
        didParse([](const QString &) { return QVariant(); });
        return;
    }
    QVariantMap leftovers;
    if (table.keepsLeftovers())
        leftovers = leftoversOf(dictionary);
    const QVarLengthArray<const QVariant *, 64> values = valuesBySlot(table, dictionary);
    const std::vector<const kxrecord::Field *> &fields = table.all();
    const std::vector<int> &fieldSlots = table.fieldKeySlots();
    for (size_t i = 0; i < fields.size(); ++i) {
        const kxrecord::Field *field = fields[i];
        const QVariant *value = values[fieldSlots[i]];
        if (field->read && field->read(*this, value ? *value : missingValue()))
            leftovers.remove(field->key);
    }
    if (table.keepsLeftovers())
        m_extrInfo = leftovers;
    didParse([&dictionary](const QString &key) { return dictionary.value(key); });
}

void KBaseContent::didParse(const SourceValues &) {}

void KBaseContent::parseJSONObject(const QJsonObject &source)
{
    const kxrecord::Fields &table = recordFields();
    if (table.parsesItself()) {
        parse(QVariant(source.toVariantMap()));
        return;
    }
    QStringList taken;
    for (const kxrecord::Field *field : table.all()) {
        if (field->readJson && field->readJson(*this, source.value(field->key)) && table.keepsLeftovers())
            taken << field->key;
    }
    if (table.keepsLeftovers())
        keepJSONLeftovers(source, taken);
    didParse([&source](const QString &key) { return source.value(key).toVariant(); });
}

// What parse leaves in extrInfo for this source: the keys no field took, and
// the entries of an "extrInfo" the source carries (a record written by a
// record that keeps leftovers) under keys the source does not have.
void KBaseContent::keepJSONLeftovers(const QJsonObject &source, const QStringList &taken)
{
    QVariantMap leftovers;
    for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
        const QString key = it.key();
        if (key != extrInfoKey() && !taken.contains(key))
            leftovers.insert(key, it.value().toVariant());
    }
    const QJsonValue earlier = source.value(extrInfoKey());
    if (earlier.isObject()) {
        const QJsonObject stored = earlier.toObject();
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
            const QString key = it.key();
            const bool inSource = key != extrInfoKey() && source.contains(key);
            if (!inSource && !taken.contains(key))
                leftovers.insert(key, it.value().toVariant());
        }
    }
    m_extrInfo = leftovers;
}

void KBaseContent::dropLeftover(const QString &key)
{
    QVariantMap leftovers;
    if (asDictionary(m_extrInfo, &leftovers) && leftovers.remove(key))
        m_extrInfo = leftovers;
}

QVariantMap KBaseContent::jsonDictionary() const
{
    QVariantMap out;
    // From the record's own class up: a key a subclass declares again keeps the subclass's value.
    for (const kxrecord::Fields *table = &recordFields(); table; table = table->base()) {
        for (const kxrecord::Field &field : table->own()) {
            if (!out.contains(field.key))
                out.insert(field.key, storedValue(field.write(*this)));
        }
    }
    out.insert(extrInfoKey(), storedValue(m_extrInfo));
    return out;
}

bool KBaseContent::writeToPath(const QString &path, fnd::Error *error, fnd::AtomicFile::Access access) const
{
    return fnd::PropertyList::writeFile(path, storable(jsonDictionary()), fnd::PropertyList::Format::Binary, error,
                                        access);
}

QString KBaseContent::getDicValueForKey(const QVariant &value)
{
    // The kinds nearly every field holds, without the general description.
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        QString text = value.toString();
        return isNilText(text) ? emptyText() : text;
    }
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::UnknownType: // a missing key, most of a wide record's fields
        return emptyText();
    default:
        break;
    }
    if (KXCommons::judgeNil(value))
        return emptyText();
    const QString text = kxobject::description(value);
    return text.isNull() ? emptyText() : text;
}

QString KBaseContent::getDicValueForText(QString text)
{
    return isNilText(text) ? emptyText() : text;
}

QString KBaseContent::getDicValueForJSON(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        QString text = value.toString();
        return isNilText(text) ? emptyText() : text;
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return emptyText();
    default:
        return getDicValueForKey(value.toVariant());
    }
}

void KBaseContent::addJSONValues(const QJsonValue &source, KXArray &target, JSONElementFactory makeElement)
{
    if (!source.isArray())
        return;
    const QJsonArray elements = source.toArray();
    for (const QJsonValue element : elements) {
        if (element.isArray()) {
            KXArray nested;
            nested.setEmpty();
            addJSONValues(element, nested, makeElement);
            target.append(std::move(nested));
        } else if (makeElement && element.isObject()) {
            target.append(makeElement(element));
        } else {
            appendScalarElement(element.toVariant(), target);
        }
    }
}

void KBaseContent::addDicValues(const QVariant &source, KXArray &target, const ElementFactory &makeElement)
{
    QVariantList elements;
    if (!asList(source, &elements))
        return;
    for (const QVariant &element : elements) {
        QVariantList inner;
        if (asList(element, &inner)) {
            KXArray nested;
            nested.setEmpty();
            addDicValues(element, nested, makeElement);
            target.append(std::move(nested));
            continue;
        }
        if (makeElement && kxobject::isDictionary(element)) {
            if (auto record = makeElement(element)) {
                target.append(std::move(record));
                continue;
            }
        }
        appendScalarElement(element, target);
    }
}

void KBaseContent::addDicValues(const QVariant &source, KXArray &target, const QString &className)
{
    registerRootClass();
    ElementFactory makeElement;
    if (fnd::ClassRegistry::isKindOf(className, QStringLiteral("KBaseContent"))) {
        makeElement = [className](const QVariant &dictionary) { return createWithClassName(className, dictionary); };
    }
    addDicValues(source, target, makeElement);
}

QVariant KBaseContent::arrayValue(const KXArray &array)
{
    if (array.isNull() || array.isEmpty())
        return {};
    QVariantList out;
    for (const KXArray::Item &item : array) {
        if (item.isRecord())
            out << item.record()->jsonDictionary();
        else if (item.isArray())
            out << (item.array().isEmpty() ? QVariant(QVariantList()) : arrayValue(item.array()));
        else
            out << item.text();
    }
    return out;
}
