/*
 * Declares the list of the user's tickets, which serves its refresh table as data source, delegate
 * and page source at once. The table asks it for pages and stores the resulting records; recordAt
 * reads them back for display and taps. It also handles the back item itself, through
 * backItemAction.
 */
#pragma once

#include "core/BZInteractiveNavigationController.h"
#include "core/BaseViewController.h"

#include "widgets/KXRefreshTableView.h"
#include "widgets/KXRefreshTableViewDelegate.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <memory>

class KXMyFeedbackTableViewCell;
class MyFeedbackModel;
namespace net {
class HTTPRequestOperation;
}

// The tickets the user submitted, paged from the server in its order; a tap
// opens a ticket's conversation, and back returns to the feedback home
// screen past the submission form.
class KXMyFeedbackViewController : public BaseViewController,
                                   public KXRefreshTableViewDelegate,
                                   public KXRefreshTableViewPageSource,
                                   public BZInteractiveNavigationController::BackItemTarget,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
    Q_OBJECT

public:
    KXMyFeedbackViewController();
    ~KXMyFeedbackViewController() override;
    static bool registerByName();

    // Reports the outcome through success or failure after the request ends; the pageSize argument
    // is not used, because the reply brings its own size.
    void tableViewPageSizePageIndexSuccessFailure(KXRefreshTableView &tableView, unsigned pageSize, unsigned pageIndex,
                                                  KXRefreshPageSuccess success, KXRefreshPageFailure failure) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void backItemAction() override;

    KXRefreshTableView *tableView() const { return m_tableView; }
    // Returns null for a row outside the loaded records.
    std::shared_ptr<MyFeedbackModel> recordAt(int row) const;
    bool isLoading() const { return !m_handle.isNull(); }

    static inline const QString ClassName = QStringLiteral("KXMyFeedbackViewController");
    // Compared with the meta-object class name of the screens on the stack, so it must stay equal
    // to that class's name, without a namespace.
    static inline const QString HomeClassName = QStringLiteral("KXFeedbackViewController");

protected:
    void viewDidLoad() override;

private:
    // Null until viewDidLoad; recordAt and numberOfRows allow for that.
    KXRefreshTableView *m_tableView = nullptr;
    QPointer<net::HTTPRequestOperation> m_handle;
};
