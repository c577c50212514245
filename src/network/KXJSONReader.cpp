#include "network/KXJSONReader.h"

#include "network/KBaseContent.h"
#include "network/KXJSONElement.h"

#include "core/KXCommons.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

using ReaderElementType = simdjson::dom::element_type;

QString readerEmptyText() { return QStringLiteral(""); }

QString readerExtrInfoKey() { return QStringLiteral("extrInfo"); }

QString readerString(const simdjson::dom::element &value)
{
    const std::string_view utf8 = value.get_string().value_unsafe();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// QJsonDocument keeps a number that is a whole number within 64 bits as an
// integer, whatever its spelling ("1.0", "1e2"), and any other as a double;
// the parser reads the same doubles, both rounding correctly.
QVariant readerNumber(const simdjson::dom::element &value)
{
    switch (value.type()) {
    case ReaderElementType::INT64:
        return QVariant(qlonglong(value.get_int64().value_unsafe()));
    case ReaderElementType::UINT64:
        // Only values past the largest signed one come here: doubles for QJsonDocument.
        return QVariant(double(value.get_uint64().value_unsafe()));
    default: {
        const double number = value.get_double().value_unsafe();
        constexpr double kReaderTwoTo63 = 9223372036854775808.0;
        if (number >= -kReaderTwoTo63 && number < kReaderTwoTo63 && double(qint64(number)) == number)
            return QVariant(qlonglong(number));
        return QVariant(number);
    }
    }
}

QVariant readerVariant(const simdjson::dom::element &value)
{
    switch (value.type()) {
    case ReaderElementType::OBJECT: {
        QVariantMap map;
        // A key given twice keeps its last value, as in QJsonDocument.
        for (const simdjson::dom::key_value_pair field : kxrecord::objectOf(value))
            map.insert(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())), readerVariant(field.value));
        return map;
    }
    case ReaderElementType::ARRAY: {
        QVariantList list;
        for (const simdjson::dom::element element : kxrecord::arrayOf(value))
            list.append(readerVariant(element));
        return list;
    }
    case ReaderElementType::STRING:
        return readerString(value);
    case ReaderElementType::BOOL:
        return QVariant(value.get_bool().value_unsafe());
    case ReaderElementType::NULL_VALUE:
        return QVariant::fromValue(nullptr);
    default:
        return readerNumber(value);
    }
}

// The QVariant of a record's object for a parse override: a key one of the
// record's fields declares shares that field's key text instead of being
// made again for every record.
QVariant readerRecordVariant(const kxrecord::Fields &table, const simdjson::dom::element &value)
{
    QVariantMap map;
    // A key given twice keeps its last value, as in QJsonDocument.
    for (const simdjson::dom::key_value_pair field : kxrecord::objectOf(value)) {
        const int slot = table.keySlot(field.key);
        const QString key = slot >= 0 ? table.slotKey(slot)
                                      : QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
        map.insert(key, readerVariant(field.value));
    }
    return map;
}

// An array element that is neither an array nor a record: its text, unless
// the emptiness rule counts it as nothing.
void readerAppendScalar(const simdjson::dom::element &element, KXArray &target)
{
    switch (element.type()) {
    case ReaderElementType::STRING: {
        const QString text = readerString(element);
        if (!KXCommons::judgeNil(QVariant(text)))
            target.append(text);
        return;
    }
    case ReaderElementType::NULL_VALUE:
        return;
    default: {
        const QVariant value = readerVariant(element);
        if (!KXCommons::judgeNil(value))
            target.append(KBaseContent::getDicValueForKey(value));
        return;
    }
    }
}

} // namespace

void KXJSONReader::parseRecord(KBaseContent &record, const kxrecord::JSONElement &source)
{
    if (!source.present || source.value.type() != ReaderElementType::OBJECT)
        return;
    const kxrecord::Fields &table = record.recordFields();
    if (table.parsesItself()) {
        record.parse(readerRecordVariant(table, source.value));
        return;
    }
    // One pass over the reply's keys; a key given twice keeps its last value.
    QVarLengthArray<kxrecord::JSONElement, 32> values(table.keySlotCount());
    bool unmappedKey = false;
    for (const simdjson::dom::key_value_pair field : kxrecord::objectOf(source.value)) {
        const int slot = table.keySlot(field.key);
        if (slot >= 0)
            values[slot] = kxrecord::JSONElement{field.value, true};
        else
            unmappedKey = true;
    }
    const std::vector<const kxrecord::Field *> &fields = table.all();
    const std::vector<int> &fieldSlots = table.fieldKeySlots();
    QVarLengthArray<bool, 32> fieldTook(qsizetype(fields.size()));
    QVarLengthArray<bool, 32> slotTook(table.keySlotCount());
    std::fill(slotTook.begin(), slotTook.end(), false);
    for (size_t i = 0; i < fields.size(); ++i) {
        const kxrecord::Field *field = fields[i];
        fieldTook[qsizetype(i)] = field->readElement && field->readElement(record, values[fieldSlots[i]]);
        if (fieldTook[qsizetype(i)])
            slotTook[fieldSlots[i]] = true;
    }
    if (table.keepsLeftovers()) {
        // Every key of the source taken by a field (the usual reply) leaves
        // nothing over: no second walk over the source's keys as text.
        bool allTaken = !unmappedKey;
        for (qsizetype slot = 0; allTaken && slot < values.size(); ++slot)
            allTaken = !values[slot].present || slotTook[slot];
        if (allTaken) {
            record.setExtrInfo(QVariantMap());
        } else {
            QStringList taken;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (fieldTook[qsizetype(i)])
                    taken << fields[i]->key;
            }
            record.setExtrInfo(leftovers(source, taken));
        }
    }
    const simdjson::dom::object object = kxrecord::objectOf(source.value);
    record.didParse([&object](const QString &key) {
        const QByteArray wanted = key.toUtf8();
        const std::string_view utf8(wanted.constData(), size_t(wanted.size()));
        QVariant value;
        // A key given twice keeps its last value, as in QJsonDocument.
        for (const simdjson::dom::key_value_pair field : object) {
            if (field.key == utf8)
                value = readerVariant(field.value);
        }
        return value;
    });
}

// What parse leaves in extrInfo, as for a QJsonObject: the keys no field
// took, and the entries of a stored "extrInfo" under keys the source lacks.
QVariantMap KXJSONReader::leftovers(const kxrecord::JSONElement &source, const QStringList &taken)
{
    const simdjson::dom::object object = kxrecord::objectOf(source.value);
    QVariantMap result;
    QStringList sourceKeys;
    simdjson::dom::element earlier;
    bool hasEarlier = false;
    for (const simdjson::dom::key_value_pair field : object) {
        const QString key = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
        if (key == readerExtrInfoKey()) {
            earlier = field.value;
            hasEarlier = true;
            continue;
        }
        sourceKeys << key;
        if (!taken.contains(key))
            result.insert(key, readerVariant(field.value));
    }
    if (hasEarlier && earlier.type() == ReaderElementType::OBJECT) {
        for (const simdjson::dom::key_value_pair field : kxrecord::objectOf(earlier)) {
            const QString key = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
            const bool inSource = key != readerExtrInfoKey() && sourceKeys.contains(key);
            if (!inSource && !taken.contains(key))
                result.insert(key, readerVariant(field.value));
        }
    }
    return result;
}

QString KXJSONReader::text(const kxrecord::JSONElement &value)
{
    if (!value.present)
        return readerEmptyText();
    switch (value.value.type()) {
    case ReaderElementType::STRING:
        return KBaseContent::getDicValueForText(readerString(value.value));
    case ReaderElementType::INT64:
        return QString::number(value.value.get_int64().value_unsafe());
    case ReaderElementType::BOOL:
        return value.value.get_bool().value_unsafe() ? QStringLiteral("1") : QStringLiteral("0");
    case ReaderElementType::NULL_VALUE:
        return readerEmptyText();
    default:
        return KBaseContent::getDicValueForKey(readerVariant(value.value));
    }
}

QVariant KXJSONReader::variant(const kxrecord::JSONElement &value)
{
    return value.present ? readerVariant(value.value) : QVariant();
}

void KXJSONReader::addValues(const kxrecord::JSONElement &source, KXArray &target, ElementFactory makeElement)
{
    if (!source.present || source.value.type() != ReaderElementType::ARRAY)
        return;
    for (const simdjson::dom::element element : kxrecord::arrayOf(source.value)) {
        const ReaderElementType type = element.type();
        if (type == ReaderElementType::ARRAY) {
            KXArray nested;
            nested.setEmpty();
            addValues(kxrecord::JSONElement{element, true}, nested, makeElement);
            target.append(std::move(nested));
        } else if (makeElement && type == ReaderElementType::OBJECT) {
            target.append(makeElement(kxrecord::JSONElement{element, true}));
        } else {
            readerAppendScalar(element, target);
        }
    }
}
