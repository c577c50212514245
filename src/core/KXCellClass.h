#pragma once

#include "core/kxcell.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"

#include <QString>

#include <any>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

// A cell class as lists are given it: what a table needs to make, size and
// fill cells of that class. A class that is no table cell makes no cells;
// lists show a plain cell for it. A class answers its own nib() and
// cellHeight() when it declares them (BaseTableViewCell does, so all its
// subclasses do), and the cell defaults of kxcell otherwise.
//
//   auto list = new KXModelTableViewController(screen, KXCellClass::of<NewsCell>());
class KXCellClass {
public:
    // No class at all.
    KXCellClass() = default;

    template <class T>
    static KXCellClass of();
    static KXCellClass plainCell() { return of<ui::TableViewCell>(); }

    bool isNull() const { return !m_type; }
    bool isTableCellClass() const { return bool(m_create); }
    QString name() const { return m_type ? QString::fromLatin1(m_type->name()) : QString(); }

    // The cell as its designer laid it out, when the class has such a layout;
    // an empty builder otherwise.
    ui::TableView::CellBuilder nib() const { return m_nib ? m_nib() : ui::TableView::CellBuilder(); }
    // A new cell of the default style; null for a class that is no table cell.
    ui::TableViewCell *create(const QString &reuseIdentifier) const
    {
        return m_create ? m_create(reuseIdentifier) : nullptr;
    }
    double cellHeight(const std::any &record) const { return m_height ? m_height(record) : kxcell::cellHeight(record); }
    // Hands the record to the cell's own setData() when it is a
    // BaseTableViewCell, else keeps it with the cell (kxcell::setData).
    void setData(ui::TableViewCell *cell, std::any record) const;

    bool operator==(const KXCellClass &other) const { return m_type == other.m_type; }

private:
    const std::type_info *m_type = nullptr;
    std::function<ui::TableView::CellBuilder()> m_nib;
    std::function<ui::TableViewCell *(const QString &)> m_create;
    std::function<double(const std::any &)> m_height;
};

template <class T>
KXCellClass KXCellClass::of()
{
    KXCellClass cls;
    cls.m_type = &typeid(T);
    if constexpr (std::is_base_of_v<ui::TableViewCell, T>) {
        cls.m_create = [](const QString &identifier) -> ui::TableViewCell * {
            return new T(ui::TableViewCellStyle::Default, identifier);
        };
        if constexpr (requires { T::nib(); })
            cls.m_nib = [] { return ui::TableView::CellBuilder(T::nib()); };
        if constexpr (requires(const std::any &r) { { T::cellHeight(r) } -> std::convertible_to<double>; })
            cls.m_height = [](const std::any &record) { return double(T::cellHeight(record)); };
    }
    return cls;
}
