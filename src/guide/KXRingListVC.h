#pragma once

#include "core/BSViewController.h"
#include "widgets/KXRefreshTableView.h"
#include "widgets/KXRefreshTableViewDelegate.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QString>

#include <optional>

// One tag's ringtones ("铃声"), 50-point rows paged from the server one request
// at a time ("aroundthegame.getaround", type "2"). Leaving the list stops the
// ringtone that plays and cancels the ringtone downloads and its own page
// request; every other request of the application carries on.
class KXRingListVC : public BSViewController,
                     public KXRefreshTableViewDelegate,
                     public KXRefreshTableViewPageSource,
                     public ui::TableViewDataSource,
                     public ui::TableViewDelegate {
    Q_OBJECT

public:
    explicit KXRingListVC(std::optional<QString> tagId);
    ~KXRingListVC() override;

    KXRefreshTableView *ringTabel() const { return m_ringTabel; }
    const std::optional<QString> &tagID() const { return m_tagID; }
    int getDataHandl() const { return m_getDataHandl; }

    void tableViewPageSizePageIndexSuccessFailure(KXRefreshTableView &tableView, unsigned pageSize,
                                                  unsigned pageIndex, KXRefreshPageSuccess success,
                                                  KXRefreshPageFailure failure) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static constexpr double TaggedInset = 104;
    static constexpr double UntaggedInset = 64;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::optional<QString> m_tagID;
    int m_getDataHandl = -1;
    // The page request was cancelled by leaving: the list loads again when it returns.
    bool m_reloadOnAppear = false;
    QPointer<KXRefreshTableView> m_ringTabel;
};
