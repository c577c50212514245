#pragma once

#include "ui/View.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include <QPointer>
#include <QVariant>

#include <functional>

// The full-window card that tells the user that the phone just verified
// already belongs to an account, shows that account, and reports which way
// the user goes; what each way does is the caller's.
class UserLoginView : public ui::View {
    Q_OBJECT

public:
    using Block = std::function<void()>;

    explicit UserLoginView(const ui::Rect &frame = ui::Rect());
    ~UserLoginView() override;

    // Made over the whole application delegate's window (tag 1578) and added
    // on top of it; nothing stops a second one (the search removes the one it
    // finds first). Null when there is no such window.
    static UserLoginView *showLoginViewWithData(const QVariant &data, const QString &leftName,
                                                const QString &rightName, Block longinBlock, Block changeAccount);

    // "nickname" as the name; the avatar from "avatar_small", else "avatar",
    // loaded over the avatar placeholder; anything but a dictionary is ignored.
    void setData(const QVariant &data);
    QString leftBtnName() const { return m_leftBtnName; }
    void setLeftBtnName(const QString &name);
    QString rightBtnName() const { return m_rightBtnName; }
    void setRightBtnName(const QString &name);
    void setChangeAccount(Block block) { m_changeAccount = std::move(block); }
    void setLogin(Block block) { m_login = std::move(block); }

    // Each block runs while the card is still in the window, then it goes.
    void changeAccountBtnClicked();
    void loginBtnClicked();
    // Removes the card found by tag in the delegate's window, when it is one.
    static void hidenSelf();

    ui::View *contentView() const { return m_contentView; }
    ui::ImageView *headImageView() const { return m_headImageView; }
    BaseLabel *titleLabel() const { return m_titleLabel; }
    BaseLabel *nameLabel() const { return m_nameLabel; }
    ui::Button *changeBtn() const { return m_changeBtn; }
    ui::Button *loginBtn() const { return m_loginBtn; }
    LineView *upperLine() const { return m_upperLine; }
    LineView *lowerLine() const { return m_lowerLine; }

    static constexpr int ViewTag = 1578;
    static inline const QString Title = QStringLiteral("检测到你的手机已绑定了如下账号");
    static inline const QString ChangeTitle = QStringLiteral("不是我的账号，换个手机号注册");
    static inline const QString LoginTitle = QStringLiteral("是我的账号，直接登录");

private:
    void buildParts();
    void makeConstraints();

    QString m_leftBtnName;
    QString m_rightBtnName;
    Block m_changeAccount;
    Block m_login;
    QPointer<ui::View> m_contentView;
    QPointer<ui::ImageView> m_headImageView;
    QPointer<BaseLabel> m_titleLabel;
    QPointer<BaseLabel> m_nameLabel;
    QPointer<ui::Button> m_changeBtn;
    QPointer<ui::Button> m_loginBtn;
    QPointer<LineView> m_upperLine;
    QPointer<LineView> m_lowerLine;
};
