#pragma once

#include "core/BaseViewController.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include <QPointer>
#include <QString>

class CompeteGuessView;

// The older list of the user's guesses, "我的竞猜": the statistics header
// (guesses, wins, badge, the balance in use) over one row for each option
// the user staked on; a row opens the older betting screen on that bet.
// The task centre opens it by its name, "CompeteGussVC".
class CompeteGussVC : public BaseViewController,
                      public KXModelTableViewControllerDelegate,
                      public KXTableVCGetData,
                      public KXTableVCDidSelectRow,
                      public KXTableVCHeightForRow {
    Q_OBJECT

public:
    CompeteGussVC();
    ~CompeteGussVC() override;

    static bool registerByName();

    // Statistics, then one page of records from the cursor.
    void fetchDataWithSort(const QString &sort);
    void fetchBetRecordsWithSort(const QString &sort);
    // Yes removes the empty footer and shows the header's go-guess button;
    // no puts the footer up and hides the button.
    void hidenEmptyRecordView(bool hide);
    void configSubViews();
    void configNavigationBar();
    void competeGuessBtnClicked();
    void onBack();

    KXModelTableViewController *tableController() const { return m_tableController; }
    CompeteGuessView *comGuessView() const { return m_comGuessView; }
    // Built on first use.
    ui::View *emptyRecordsView();

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    double tableVCHeightForRowAtIndexPathItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                              const std::any &item) override;

    static inline const QString ClassName = QStringLiteral("CompeteGussVC");
    static constexpr double EmptyHeight = 300;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void initAndDealloc(bool on);
    void goGuess();

    QPointer<KXModelTableViewController> m_tableController;
    CompeteGuessView *m_comGuessView = nullptr;
    QPointer<ui::View> m_emptyRecordsView;
};
