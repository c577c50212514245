#pragma once

#include "usercenter/model/ServerListData.h"

#include "ui/View.h"
#include "ui/table/TableView.h"


#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ServerList;
class ServerListDataChildren;

// The two-level server list as two columns: regions on the left, the
// selected region's servers on the right. The current choice, given as a
// server id or as a pair of names, is shown selected and centred; a tap on
// a server reports it with its region a quarter of a second later.
class ServiceSelectView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Region = std::shared_ptr<ServerListData>;
    using Server = std::shared_ptr<ServerListDataChildren>;
    using SelectServer = std::function<void(const Server &server, const Region &region)>;

    ServiceSelectView(const ui::Rect &frame, double bigServerTatableWidth);
    ~ServiceSelectView() override;

    // A list whose data is a list of regions replaces the regions; any other
    // leaves the view as it was. Applies the current choice either way.
    void setServerList(const std::shared_ptr<ServerList> &list);
    // The choice as a server id (a null text: none given; the empty text is
    // one) or as (region name, server name); the id decides when both are given.
    void setSelectServerId(const QString &serverId);
    void setSelectArray(const QStringList &names);
    void configureDatasource();
    // Reports the right column's row with the left column's selected region.
    void serverDidSelect(const ui::IndexPath &indexPath);

    // The height its users lay the view out in.
    static double dataHeight() { return DataHeight; }

    ui::TableView *bigServerTableView() const { return m_bigServerTableView; }
    ui::TableView *detailServerTableView() const { return m_detailServerTableView; }
    ui::View *separator() const { return m_separator; }
    const std::vector<Region> &bigServerArr() const { return m_bigServerArr; }
    const std::vector<Server> &subServerArr() const { return m_subServerArr; }
    const QString &selectServerId() const { return m_selectServerId; }
    const QStringList &selectArray() const { return m_selectArray; }
    // The rows of the applied choice, left first; changed only by applying one.
    const std::vector<ui::IndexPath> &selectedIndexs() const { return m_selectedIndexs; }
    const SelectServer &selectServer() const { return m_selectServer; }
    void setSelectServer(SelectServer block) { m_selectServer = std::move(block); }

    void layoutSubviews() override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static constexpr double DataHeight = 250;
    static constexpr double SeparatorWidth = 0.5;
    static constexpr double DetailRowHeight = 45;
    static constexpr int ReportDelayMs = 250;
    static inline const QString BigCellIdentifier = QStringLiteral("ID");
    static inline const QString DetailCellIdentifier = QStringLiteral("cellId");

private:
    struct Match {
        int region = -1;
        int server = -1;
    };
    Match matchChoice();
    void showServersOf(const Region &region);
    void reloadDetail();
    ui::TableViewCell *bigCell(ui::TableView &tableView, int row);
    ui::TableViewCell *detailCell(ui::TableView &tableView, int row);
    bool isChosenServerRow(int row) const;

    QPointer<ui::TableView> m_bigServerTableView;
    QPointer<ui::TableView> m_detailServerTableView;
    ui::View *m_separator = nullptr;
    double m_bigWidth = 0;
    std::vector<Region> m_bigServerArr;
    std::vector<Server> m_subServerArr;
    QString m_selectServerId;
    QStringList m_selectArray;
    std::vector<ui::IndexPath> m_selectedIndexs;
    SelectServer m_selectServer;
};
