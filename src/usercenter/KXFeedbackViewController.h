/*
 * Declares the screen that lists the feedback question types. It acts as data source and delegate
 * of its own table, which therefore asks it for rows from feedbackDataSource and reports taps back
 * to it.
 */
#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <memory>

class KXFeedbackModel;
namespace net {
class HTTPRequestOperation;
}
namespace ui {
class TableView;
}

// The feedback home screen: the question types of the server's tree, each
// opening its form, and "我的反馈" for the user's tickets.
class KXFeedbackViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
    Q_OBJECT

public:
    KXFeedbackViewController();
    ~KXFeedbackViewController() override;
    static bool registerByName();

    void getData();
    void myFeedbackBtnClicked();

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // Null until viewDidLoad has built the interface, so getData must not be called before that.
    ui::TableView *tableview = nullptr;
    // Row n of the table is element n here; getData empties the list and its success callback
    // refills it.
    QList<std::shared_ptr<KXFeedbackModel>> feedbackDataSource;
    bool isLoading() const { return !m_handle.isNull(); }

    static inline const QString ClassName = QStringLiteral("KXFeedbackViewController");

protected:
    void viewDidLoad() override;

private:
    void initalizeUserInterface();

    // Becomes null by itself when the operation is destroyed.
    QPointer<net::HTTPRequestOperation> m_handle;
};
