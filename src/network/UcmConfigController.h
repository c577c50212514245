#pragma once

#include "network/UCMConfigModel.h"

#include "core/BaseViewController.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QPointer>

// A diagnostics screen that lists what the application holds: every key of
// the remote configuration with its value, or the push client's identifier.
class UcmConfigController : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    enum ConfigType : unsigned { RemoteConfiguration = 0, PushClientId = 1 };

    explicit UcmConfigController(unsigned configType = RemoteConfiguration);

    unsigned configType() const { return m_configType; }
    // Made on first use.
    ui::TableView *tableView();
    const QList<UCMConfigModel> &dataArray() const { return m_dataArray; }

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("本地的UCM");
    static inline const QString CellIdentifier = QStringLiteral("cellIdenty");
    static inline const QString ClientIdTitle = QStringLiteral("CID");

protected:
    void viewDidLoad() override;

private:
    void loadRows();

    unsigned m_configType;
    QPointer<ui::TableView> m_tableView;
    QList<UCMConfigModel> m_dataArray;
};
