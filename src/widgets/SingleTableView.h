#pragma once

#include "ui/View.h"
#include "ui/table/TableView.h"

#include <QPointer>

#include <any>
#include <functional>
#include <vector>

// The list of options that drops down under a filter button: one 49-point
// row per option, the current choice ticked and coloured. A tap reports the
// chosen option to the owner, which applies it (index included) and closes
// the list; the list changes nothing else itself.
class SingleTableView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    // An option: a QVariantMap (its "title") or a
    // std::shared_ptr<ServerListDataChildren> (its name).
    using Option = std::any;
    using Options = std::vector<Option>;
    using DataSelected = std::function<void(SingleTableView *list, const Option &option)>;

    explicit SingleTableView(const ui::Rect &frame = ui::Rect());
    ~SingleTableView() override;

    const Options &dataSource() const { return m_dataSource; }
    // Keeps `options` when it holds a list (Options, or a QVariantList whose
    // maps become options); any other value keeps the options as they were.
    // Reloads in both cases.
    void setDataSource(const std::any &options);
    // The row shown selected; one past the options selects none.
    quint64 index() const { return m_index; }
    void setIndex(quint64 index) { m_index = index; }
    const DataSelected &dataSelected() const { return m_dataSelected; }
    void setDataSelected(DataSelected block) { m_dataSelected = std::move(block); }

    // The height all options need.
    double dataHeight() const;
    ui::TableView *tableView() const { return m_tableView; }

    // The table takes the list's height and keeps its own width.
    void layoutSubviews() override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString CellIdentifier = QStringLiteral("indentifier");

private:
    bool holds(int row) const { return row >= 0 && size_t(row) < m_dataSource.size(); }

    QPointer<ui::TableView> m_tableView;
    Options m_dataSource;
    quint64 m_index = 0;
    DataSelected m_dataSelected;
};
