#pragma once

#include "comment/CommentKeyBoard.h"
#include "comment/CommentKeyBoardDelegate.h"
#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/DatePicker.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QDate>
#include <QImage>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class CommentKeyBoard;
class KXUser;
class UserBindGameModel;

// The signed-in user's profile editor: avatar, nickname, QQ, signature,
// sex (once), birthday and city, and the way to the game-role binding. It
// edits a copy of the current user; the avatar, the nickname (a rename
// card) and the sex go to the server at once, the rest in one save when the
// user leaves. Made by its class name, "KXPersonTableVC".
class KXPersonTableVC : public BaseViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public CommentKeyBoardDelegate {
    Q_OBJECT
    Q_PROPERTY(QString gameRoleName READ gameRoleName WRITE setGameRoleName)

public:
    using Row = QVariantMap;
    using Section = QList<Row>;

    KXPersonTableVC();
    ~KXPersonTableVC() override;

    const QString &gameRoleName() const { return m_gameRoleName; }
    void setGameRoleName(const QString &name) { m_gameRoleName = name; }
    const std::shared_ptr<KXUser> &data() const { return m_data; }
    const QList<Section> &dataArray() const { return m_dataArray; }
    const QString &noChangeSex() const { return m_noChangeSex; }
    ui::TableView *tableView() const { return m_tableView; }
    ui::Button *saveBTN() const { return m_saveBTN; }
    CommentKeyBoard *keyboard() const { return m_keyboard; }
    ui::DatePicker *datePicker() const { return m_datePicker; }
    ui::View *dateView() const { return m_dateView; }
    ui::Button *datePickerDown() const { return m_datePickerDown; }
    ui::Button *datePickerCancel() const { return m_datePickerCancel; }

    void changeTableData();
    void selectRow(const QString &key);
    void checkUserChangeName();
    // The nickname input's "确定" with the typed text.
    void confirmNickname(const QString &text);
    void confirmQQ(const QString &text);
    void showDatePicker();
    void onDoneDatePicker();
    void onCancelDatePick();
    void onBack();
    void onSave();
    void delayPop();
    void commentKeyboard_sendButtonClickInKeyboard(CommentKeyBoard *keyBoard) override;
    // The cropped avatar of the "personPhoto" notification's user info.
    void changeHeaherView(const QVariantMap &userInfo);
    void fetchUserGameBindInfo();
    void getListData();

    // The first character of the text that a nickname may not hold, if any.
    static std::optional<QChar> firstSpecialCharacter(const QString &text);
    // The showfield of the form's first field of that alias ("" for none).
    static QString userGameNameKey(const UserBindGameModel *form, const QString &alias);
    // The name a showfield key gives in a binding: one entry, or the entries
    // of a "," list joined with "-"; empty for a blank key.
    static QString userGameBindInfoForKey(const QString &key, const QVariantMap &binding);

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static bool registerByName();

    static inline const QString Title = QStringLiteral("编辑个人资料");
    static inline const QString NoCardText = QStringLiteral("很抱歉，您没有改名卡，无法修改昵称");
    static inline const QString TooLongName = QStringLiteral("用户名不能大于10个字");
    static inline const QString SpecialFormat = QStringLiteral("用户名不允许输入特殊符号%1");
    static inline const QString OfflineText = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString AvatarSavedText = QStringLiteral("保存头像成功");
    static inline const QString SexLockedText = QStringLiteral("性别不可修改");
    static inline const QString KeepEditing = QStringLiteral("继续编辑");
    static inline const QString LeaveAnyway = QStringLiteral("确定退出");
    static inline const QString SaveFailedText = QStringLiteral("保存失败");
    static constexpr int NicknameMax = 10;
    static constexpr int QQMax = 15;
    static constexpr int SignatureMax = 20;
    static constexpr ui::Size AvatarUploadSize{400, 400};
    static inline const QDate EarliestBirth = QDate(1900, 1, 1);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewSwitchTheme() override;

private:
    void buildDatePanel();
    void closeDatePanel();
    void showSaveFailure(const QString &message);
    bool hasChanges() const;
    void askNickname();

    std::shared_ptr<KXUser> m_data;
    QList<Section> m_dataArray;
    QString m_noChangeSex = QStringLiteral("0");
    QString m_gameRoleName;
    std::shared_ptr<UserBindGameModel> m_gameModel;
    QPointer<CommentKeyBoard> m_keyboard;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::Button> m_saveBTN;
    QPointer<ui::View> m_dateView;
    QPointer<ui::View> m_dimView;
    QPointer<ui::DatePicker> m_datePicker;
    QPointer<ui::Button> m_datePickerDown;
    QPointer<ui::Button> m_datePickerCancel;
    int m_observer = -1;
};
