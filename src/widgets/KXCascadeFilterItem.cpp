#include "widgets/KXCascadeFilterItem.h"

#include <QMetaType>

namespace {

const QString kCascadeItemNameKey = QStringLiteral("name");
const QString kCascadeItemValueKey = QStringLiteral("value");
const QString kCascadeItemListKey = QStringLiteral("list");

// Numbers and booleans read as their text; containers have none.
QString cascadeItemText(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList)
        return QString();
    return value.toString();
}

} // namespace

KXCascadeFilterItem::~KXCascadeFilterItem() = default;

void KXCascadeFilterItem::resetSelected()
{
    if (Pointer chosen = selectedItem())
        chosen->resetSelected();
    m_selectedItem.reset();
}

QVariantMap KXCascadeFilterItem::modelContainerPropertyGenericClass()
{
    return {{kCascadeItemListKey, QStringLiteral("KXCascadeFilterItem")}};
}

KXCascadeFilterItem::Pointer KXCascadeFilterItem::modelWithDictionary(const QVariantMap &dictionary)
{
    auto item = std::make_shared<KXCascadeFilterItem>();
    item->fillFromDictionary(dictionary);
    return item;
}

QList<KXCascadeFilterItem::Pointer> KXCascadeFilterItem::modelsWithArray(const QVariantList &array)
{
    QList<Pointer> items;
    for (const QVariant &entry : array) {
        if (entry.typeId() == QMetaType::QVariantMap)
            items.append(modelWithDictionary(entry.toMap()));
    }
    return items;
}

void KXCascadeFilterItem::fillFromDictionary(const QVariantMap &dictionary)
{
    name = cascadeItemText(dictionary.value(kCascadeItemNameKey));
    value = cascadeItemText(dictionary.value(kCascadeItemValueKey));
    const QVariant children = dictionary.value(kCascadeItemListKey);
    list = children.typeId() == QMetaType::QVariantList ? modelsWithArray(children.toList()) : QList<Pointer>();
}
