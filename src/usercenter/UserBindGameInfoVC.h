#pragma once

#include "usercenter/model/ServerList.h"
#include "usercenter/model/UserBindGameModel.h"

#include "core/BaseViewController.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class GameBindServerView;
class KXFadeColorButton;
class ServerListDataChildren;

// The game-role binding screen: one row per field of the data pack's
// binding form, pre-filled from the user's binding, edited by typing, on
// the choice board or in the two-level picker, checked and sent with
// "user.addgamebindinfo". Leaving with unsaved values asks first.
class UserBindGameInfoVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    UserBindGameInfoVC();
    ~UserBindGameInfoVC() override;

    void getListData();
    void getData();
    void getServerData();
    void bindFunc();
    void bindData();
    void toBack();
    void onBack();
    void goToTwoStageListWithData(const std::shared_ptr<UserBindGameModelData> &data);
    void showTwoStageListWithServerList(const std::shared_ptr<ServerList> &serverList,
                                        const std::shared_ptr<UserBindGameModelData> &data);
    static std::vector<std::shared_ptr<ServerListDataChildren>> childrenArrayWithDicArray(const QVariantList &rows,
                                                                                          const QString &parentId);
    // The members named by the first two of several ","-separated keys,
    // joined by "-" when both hold text; null otherwise.
    static QString showFieldValue(const QString &text, const QVariantMap &data);

    const std::shared_ptr<UserBindGameModel> &model() const { return m_model; }
    // The form as last read, loaded or saved: what leaving compares with.
    const std::shared_ptr<UserBindGameModel> &origModel() const { return m_origModel; }
    const QString &bindKey() const { return m_bindKey; }
    int secondFirst() const { return m_secondFirst; }
    KXFadeColorButton *bindBtn() const { return m_bindBtn; }
    const std::shared_ptr<ServerList> &serverList() const { return m_serverList; }
    GameBindServerView *serverView() const { return m_serverView; }
    int bindHandle() const { return m_bindHandle; }
    int serverHandle() const { return m_serverHandle; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::View *headerView() const { return m_headerView; }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static constexpr double RowHeight = 45;
    static constexpr double GapRowHeight = 55;
    static constexpr double GroupGap = 10;
    static constexpr double HeaderShare = 0.3466667;
    static constexpr double PictureShare = 0.32;
    static constexpr double StripShare = 0.0266667;
    static constexpr int LoadSettleMs = 1000;
    static constexpr int BackDelayMs = 750;
    static inline const QString LeaveQuestion = QStringLiteral("你填写的游戏资料还未保存，确定退出吗？");
    static inline const QString KeepEditing = QStringLiteral("继续编辑");
    static inline const QString LeaveAnyway = QStringLiteral("确定退出");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void buildBindButton();
    void buildTable();
    void bindingLoaded(const QVariant &reply);
    void prefill(const QVariantMap &binding);
    void clearShownTexts();
    void openTextInput(const std::shared_ptr<UserBindGameModelData> &field);
    bool confirmTyped(const std::shared_ptr<UserBindGameModelData> &field, const QString &typed);
    void openChoiceBoard(const std::shared_ptr<UserBindGameModelData> &field);
    void choiceBoardClosed();
    void leave();
    std::shared_ptr<ServerList> tableServerList(const UserBindGameModelData &field) const;
    std::shared_ptr<UserBindGameModelData> fieldAt(int row) const;

    std::shared_ptr<UserBindGameModel> m_model;
    std::shared_ptr<UserBindGameModel> m_origModel;
    // Each row's showfield as the file has it: the key its display text is
    // read under, whatever the row shows by the time the binding arrives.
    QStringList m_fileShowfields;
    QString m_bindKey;
    int m_secondFirst = -1;
    KXFadeColorButton *m_bindBtn = nullptr;
    std::shared_ptr<ServerList> m_serverList;
    QPointer<GameBindServerView> m_serverView;
    int m_bindHandle = -1;
    int m_serverHandle = -1;
    ui::TableView *m_tableView = nullptr;
    ui::View *m_headerView = nullptr;
};
