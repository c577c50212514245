#pragma once

#include "core/BaseViewController.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"

#include <QPointer>

// The offline videos screen: the videos in the offline queue by title,
// oldest first, kept up to date while it shows. The caller pushes it.
class KXDownloadList : public BaseViewController, public ui::TableViewDataSource {
    Q_OBJECT

public:
    KXDownloadList();
    ~KXDownloadList() override;

    // Null before the view has loaded.
    ui::TableView *tableView() const { return m_tableView; }

    // The rows' text colour follows the theme.
    void viewSwitchTheme() override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static inline const QString Title = QStringLiteral("离线视频");
    static inline const QString CellIdentifier = QStringLiteral("KXDownloadListCell");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<ui::TableView> m_tableView;
};
