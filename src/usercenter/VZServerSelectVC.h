#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

class VZServiceList;
class VZServiceListData;
class VZServiceListDataItem;

namespace ui {
class Button;
class TableView;
} // namespace ui

// Picks the game server of a role by phone platform (two buttons in the
// navigation bar) and account platform (two tabs), from the four lists of
// "gameserviceinfo.getservicelist". A tap writes "server", "plat" and
// "channel" into the opener's dictionary and pops; the list does not scroll.
class VZServerSelectVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    using Dictionary = std::shared_ptr<QVariantMap>;
    using Item = std::shared_ptr<VZServiceListDataItem>;

    // The opener's dictionary; the choice is written into it.
    explicit VZServerSelectVC(Dictionary data);
    ~VZServerSelectVC() override;

    void getData();
    // A tab: tag 10 shows the QQ servers, any other the WeChat ones.
    void buttonPressed(ui::Button *button);
    // A platform button; the one already selected does nothing.
    void platformPressed(ui::Button *button);

    const Dictionary &data() const { return m_data; }
    const std::shared_ptr<VZServiceList> &dataArray() const { return m_dataArray; }
    const QStringList &titleArray() const { return m_titleArray; }
    const std::vector<Item> &tableArray() const { return m_tableArray; }
    int partitionType() const { return m_partitionType; }
    bool qq() const { return m_qq; }
    bool isIOS() const { return m_isIOS; }
    ui::Button *androBtn() const { return m_androBtn; }
    ui::Button *iosBtn() const { return m_iosBtn; }
    ui::TableView *tableView() const { return m_tableView; }
    // By tag: 10 QQ, 11 WeChat.
    ui::Button *tabButton(int tag) const;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static constexpr int QQTag = 10;
    static constexpr int WechatTag = 11;
    static constexpr double TabHeight = 51;
    static constexpr double RowHeight = 51;
    static constexpr double TableBottomInset = 111;

protected:
    void viewDidLoad() override;

private:
    void initializeDatasource();
    void initializeTopButton();
    void initializeTableView();
    std::shared_ptr<VZServiceListData> phoneList() const;
    void showList();

    Dictionary m_data;
    std::shared_ptr<VZServiceList> m_dataArray;
    QStringList m_titleArray;
    std::vector<Item> m_tableArray;
    int m_partitionType = 0;
    bool m_qq = true;
    bool m_isIOS = true;
    QPointer<ui::Button> m_androBtn;
    QPointer<ui::Button> m_iosBtn;
    std::vector<QPointer<ui::Button>> m_tabs;
    QPointer<ui::TableView> m_tableView;
};
