#pragma once

#include "guide/KXStrategyBaseVC.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class VZFeedListData;


// The guide's search: a field in the navigation bar, a "搜索" button beside
// it and the first page of a subject's matching posts in rows of the item
// view that the search entry (the screen's template) names. Opened through
// the base's gotoSeach with the search entry as template; every search asks
// for the first page and a successful one replaces the results. Taps on the
// results open nothing.
class KXSearchVC : public KXStrategyBaseVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Results = std::vector<std::shared_ptr<VZFeedListData>>;

    KXSearchVC();
    ~KXSearchVC() override;

    // The id is not used; with the entry's flag "1" its item view decides
    // the rows.
    void initWithID(const QString &id, const QString &title, const Template &tempData) override;
    // Sets the row height, columns, column keeping and subject of the item
    // view's name and answers the name; a name outside the set keeps 60
    // points and no columns.
    QString matchItemClass(const QString &itemView);

    void searchButtonClicked();
    bool textFieldShouldReturn();

    const Results &dataArr() const { return m_dataArr; }
    int getDataHandl() const { return m_getDataHandl; }
    bool needAutoSeparate() const { return m_needAutoSeparate; }
    unsigned numOfColumn() const { return m_numOfColumn; }
    const QString &itemClass() const { return m_itemClass; }
    double lineHeight() const { return m_lineHeight; }
    const QString &subId() const { return m_subId; }
    ui::TextField *textField() const { return m_textField; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::View *searchView() const { return m_searchView; }
    ui::Button *searchButton() const { return m_searchButton; }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // The field's and the rows' colours in the new theme.
    void viewSwitchTheme() override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString ButtonTitle = QStringLiteral("搜索");
    static inline const QString Placeholder = QStringLiteral("搜索内容");
    static inline const QString CellIdentifier = QStringLiteral("cell");

protected:
    void viewDidLoad() override;

private:
    void setupNavigationBar();
    void creatTableViews();
    void buildSearchView();

    Results m_dataArr;
    int m_getDataHandl = -1;
    bool m_needAutoSeparate = true;
    unsigned m_numOfColumn = 0;
    QString m_itemClass;
    double m_lineHeight = 0;
    QString m_subId;
    QPointer<ui::TextField> m_textField;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_searchView;
    QPointer<ui::Button> m_searchButton;
};
