#include "network/KXPlistReader.h"

#include "network/KBaseContent.h"

#include "core/KXCommons.h"

#include <QVarLengthArray>

#include <string_view>

namespace {

using PlistReaderType = fnd::PropertyListNode::Type;

QString plistReaderEmptyText() { return QStringLiteral(""); }

QString plistReaderExtrInfoKey() { return QStringLiteral("extrInfo"); }

QString plistReaderKey(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// A value the checked list still cannot turn into the tree (none reaches here
// today) reads as missing, as a field of a tree without it would.
QVariant plistReaderVariant(const fnd::PropertyListNode &node) { return node.toVariant().value_or(QVariant()); }

// An array element that is neither an array nor a record: its text, unless
// the emptiness rule counts it as nothing.
void plistReaderAppendScalar(const fnd::PropertyListNode &element, KXArray &target)
{
    if (element.type() == PlistReaderType::String) {
        const QString text = element.text();
        if (!KXCommons::judgeNil(QVariant(text)))
            target.append(text);
        return;
    }
    const QVariant value = plistReaderVariant(element);
    if (!KXCommons::judgeNil(value))
        target.append(KBaseContent::getDicValueForKey(value));
}

} // namespace

void KXPlistReader::parseRecord(KBaseContent &record, const fnd::PropertyListNode &source)
{
    if (source.type() != PlistReaderType::Dict)
        return;
    const kxrecord::Fields &table = record.recordFields();
    if (table.parsesItself()) {
        record.parse(variant(source));
        return;
    }
    QVarLengthArray<fnd::PropertyListNode, 32> values(table.keySlotCount());
    source.forEachEntry([&](std::string_view key, const fnd::PropertyListNode &value) {
        const int slot = table.keySlot(key);
        if (slot >= 0)
            values[slot] = value;
    });
    const std::vector<const kxrecord::Field *> &fields = table.all();
    const std::vector<int> &fieldSlots = table.fieldKeySlots();
    QStringList taken;
    for (size_t i = 0; i < fields.size(); ++i) {
        const kxrecord::Field *field = fields[i];
        if (field->readNode && field->readNode(record, values[fieldSlots[i]]) && table.keepsLeftovers())
            taken << field->key;
    }
    if (table.keepsLeftovers())
        record.setExtrInfo(leftovers(source, taken));
    record.didParse([&source](const QString &key) {
        const QByteArray wanted = key.toUtf8();
        const std::string_view utf8(wanted.constData(), size_t(wanted.size()));
        QVariant found;
        source.forEachEntry([&](std::string_view entryKey, const fnd::PropertyListNode &value) {
            if (entryKey == utf8)
                found = plistReaderVariant(value);
        });
        return found;
    });
}

// What parse leaves in extrInfo: the keys no field took, and the entries of a
// stored "extrInfo" under keys the source lacks.
QVariantMap KXPlistReader::leftovers(const fnd::PropertyListNode &source, const QStringList &taken)
{
    QVariantMap result;
    QStringList sourceKeys;
    fnd::PropertyListNode earlier;
    source.forEachEntry([&](std::string_view utf8, const fnd::PropertyListNode &value) {
        const QString key = plistReaderKey(utf8);
        if (key == plistReaderExtrInfoKey()) {
            earlier = value;
            return;
        }
        sourceKeys << key;
        if (!taken.contains(key))
            result.insert(key, plistReaderVariant(value));
    });
    if (earlier.type() == PlistReaderType::Dict) {
        earlier.forEachEntry([&](std::string_view utf8, const fnd::PropertyListNode &value) {
            const QString key = plistReaderKey(utf8);
            const bool inSource = key != plistReaderExtrInfoKey() && sourceKeys.contains(key);
            if (!inSource && !taken.contains(key))
                result.insert(key, plistReaderVariant(value));
        });
    }
    return result;
}

QString KXPlistReader::text(const fnd::PropertyListNode &value)
{
    switch (value.type()) {
    case PlistReaderType::None:
        return plistReaderEmptyText();
    case PlistReaderType::String:
        return KBaseContent::getDicValueForText(value.text());
    case PlistReaderType::Integer:
        return QString::number(value.integer());
    case PlistReaderType::Bool:
        return value.boolean() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return KBaseContent::getDicValueForKey(plistReaderVariant(value));
    }
}

QVariant KXPlistReader::variant(const fnd::PropertyListNode &value)
{
    return value.isValid() ? plistReaderVariant(value) : QVariant();
}

void KXPlistReader::addValues(const fnd::PropertyListNode &source, KXArray &target, ElementFactory makeElement)
{
    if (source.type() != PlistReaderType::Array)
        return;
    const uint32_t count = source.count();
    for (uint32_t i = 0; i < count; ++i) {
        const fnd::PropertyListNode element = source.at(i);
        const PlistReaderType type = element.type();
        if (type == PlistReaderType::Array) {
            KXArray nested;
            nested.setEmpty();
            addValues(element, nested, makeElement);
            target.append(std::move(nested));
        } else if (makeElement && type == PlistReaderType::Dict) {
            target.append(makeElement(element));
        } else {
            plistReaderAppendScalar(element, target);
        }
    }
}
