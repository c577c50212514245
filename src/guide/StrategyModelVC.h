#pragma once

#include "guide/StrategyListVC.h"

// The guide's album and subject list page, for templates named "AListViewOne"
// or holding "Album": one table for a plain subject, one a child subject
// under a segment bar (the template's "_Tab"), or one a child without a bar
// on a two-level page (isSecond). The template's api tells whether the page
// starts from the subjects filed under its alias. Made by class name
// ("StrategyModelVC").
class StrategyModelVC : public StrategyListVC {
    Q_OBJECT

public:
    StrategyModelVC();
    ~StrategyModelVC() override;

    void initWithID(const QString &id, const QString &title, const Template &tempData) override;
    // An item handed over by the previous page: its id and name.
    void setCustomData(std::any customData) override;

    bool isSecond() const { return m_isSecond; }

    QString matchItemClass(const QString &itemViewId) override;
    void creatSingleTable();
    void creatTableViews() override;
    // The subjects under the page's alias (the sender: a table, its refresh
    // header, or null).
    void getDataByAlias(ui::View *sender);
    void addAliasDataToDic(const KXResponse &reply);
    // The tab's subject list after its last item.
    void getSubListDataTable(ui::View *sender);
    // The analytics event the remote configuration names for an album.
    void umengMaiDianWithData(const Record &item);

    static bool registerByName();

    static inline const QString HeaderApi = QStringLiteral("supersubject.getheaderbyalias");
    static inline const QString MobclickKey = QStringLiteral("f_config_template_mobclick");

protected:
    void viewDidLoad() override;
    void itemTapped(const Record &item) override;

private:
    bool headerPage() const;
    void takeHeaderReply(const KXResponse &response, ui::TableView *table);

    bool m_isSecond = false;
};
