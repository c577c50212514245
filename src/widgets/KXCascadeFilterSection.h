#pragma once

#include "widgets/KXCascadeFilterItem.h"

#include <QtGlobal>

// One title of a cascading filter: its list holds the top-level choices, its
// selectedItem the chosen one, and the leaf last committed shows in the bar
// in place of the title.
class KXCascadeFilterSection : public KXCascadeFilterItem {
public:
    using Pointer = std::shared_ptr<KXCascadeFilterSection>;

    KXCascadeFilterSection() = default;
    ~KXCascadeFilterSection() override;

    // Columns shown while the section is open.
    quint64 level = 0;

    KXCascadeFilterItem::Pointer tempSelectedItem() const { return m_tempSelectedItem.lock(); }
    void setTempSelectedItem(const KXCascadeFilterItem::Pointer &item) { m_tempSelectedItem = item; }

    // A section titled `title` over the items built from `array`; value stays empty.
    static Pointer sectionWithArray(const QString &title, const QVariantList &array, quint64 level);

private:
    std::weak_ptr<KXCascadeFilterItem> m_tempSelectedItem;
};
