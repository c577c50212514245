#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// One choice of a cascading filter and the choices under it. An item owns its
// children; selectedItem only points at one of them (the child chosen so far).
class KXCascadeFilterItem {
public:
    using Pointer = std::shared_ptr<KXCascadeFilterItem>;

    KXCascadeFilterItem() = default;
    virtual ~KXCascadeFilterItem();

    QString name;
    QString value;
    QList<Pointer> list;

    Pointer selectedItem() const { return m_selectedItem.lock(); }
    void setSelectedItem(const Pointer &item) { m_selectedItem = item; }

    bool hasChildren() const { return !list.isEmpty(); }
    // Clears the chosen path below this item, deepest first.
    void resetSelected();

    // Which class each array member of a dictionary becomes: "list" holds items.
    static QVariantMap modelContainerPropertyGenericClass();
    // An item from {"name", "value", "list"}, "list" of the same shape to any
    // depth. Names and values that are not text are taken as their text form;
    // array entries that are not dictionaries are skipped, and a "list" that is
    // not an array leaves a leaf.
    static Pointer modelWithDictionary(const QVariantMap &dictionary);
    static QList<Pointer> modelsWithArray(const QVariantList &array);

protected:
    void fillFromDictionary(const QVariantMap &dictionary);

private:
    std::weak_ptr<KXCascadeFilterItem> m_selectedItem;
};
