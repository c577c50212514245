#pragma once

#include "core/KXThemeProtocol.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/VeskoFeedListData.h"

#include "ui/controllers/ViewController.h"
#include "ui/text/Label.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

namespace ui {
class Label;
class TableView;
class View;
}

// The strategy page of a hero's detail screen: the server's strategy items
// for the hero, pulled to refresh, paged as the last row comes into view,
// each opening its news detail. A tips view covers the page when there is
// nothing to show or a request failed; a tap on it asks for the first page.
class HeroDetailStrategyVC : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public KXThemeProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<VeskoFeedListData>;

    HeroDetailStrategyVC();
    ~HeroDetailStrategyVC() override;

    // The hero; set before the view loads.
    void setData(std::shared_ptr<HeroInfoData> data);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    // Made on first access, which asks for the first page.
    ui::TableView *table();
    // Made on first access, hidden.
    ui::View *tipsView();
    ui::Label *tipTextLabel() const { return m_tipTextLabel; }
    const QList<Record> &infos() const { return m_infos; }
    // Raised by a pull to refresh, and kept raised.
    bool isRefresh() const { return m_isRefresh; }

    void createTableViews();
    void addTips();
    void getDefaultData();
    // The page after the rows loaded so far.
    void getMoreData();
    // A page "0" reply replaces the rows, any other page's reply adds to them.
    void getDataFromApiWithLastId(const QString &lastId);
    void showTipsViewWithText(const QString &text);

    // Requests sent and not yet answered.
    int runningRequests() const { return m_runningRequests; }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    // Asks for the next page as the last row comes in, while nothing runs and
    // the last reply brought rows.
    void willDisplayCell(ui::TableView &tableView, ui::TableViewCell &cell, const ui::IndexPath &indexPath) override;

    void viewSwitchTheme() override;

    static inline const QString CellIdentifier = QStringLiteral("cell");
    static inline const QString NoStrategyText = QStringLiteral("该英雄没有攻略");
    static inline const QString FailedText = QStringLiteral("获取数据失败，请检查网络");
    static inline const QString AnalyticsEvent = QStringLiteral("heroWay_video");

protected:
    void viewDidLoad() override;

private:
    void handleReply(const QString &lastId, const QList<Record> &records);
    void handleFailure();

    std::shared_ptr<HeroInfoData> m_data;
    QPointer<ui::TableView> m_table;
    QPointer<ui::View> m_tipsView;
    QPointer<ui::Label> m_tipTextLabel;
    QList<Record> m_infos;
    bool m_isRefresh = false;
    int m_runningRequests = 0;
    bool m_lastReplyHadRows = true;
};
