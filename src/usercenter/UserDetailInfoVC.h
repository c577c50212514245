#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"

#include <QPointer>

#include <memory>

class BaseLabel;
class KXUser;

// Another user's profile page, opened from wherever a user's name or avatar
// is tapped: the opener makes it, hands it the user (a record with at least
// the user id) and pushes it. The page shows who it is about, loads the
// profile and opens the user's fans and follows; the posts and the other
// social controls join with the rest of the user centre.
// Made by its class name, "UserDetailInfoVC", by screens outside the user
// centre.
class UserDetailInfoVC : public BaseViewController {
    Q_OBJECT

public:
    UserDetailInfoVC();
    ~UserDetailInfoVC() override;

    const std::shared_ptr<KXUser> &user() const { return m_user; }
    // Also after the screen has loaded. Invokable: openers that make the page
    // by its name hand the user over through the meta-object.
    Q_INVOKABLE void setUser(std::shared_ptr<KXUser> user);

    // The line that shows the user id.
    BaseLabel *userIdLabel() const { return m_userIdLabel; }
    ui::Button *fansButton() const { return m_fansButton; }
    ui::Button *attentionsButton() const { return m_attentionsButton; }
    // "对话": opens a chat with the user.
    ui::Button *chatButton() const { return m_chatButton; }
    // Opened from a chat screen: the chat button goes back to it.
    bool isFromChatVC() const { return m_isFromChatVC; }
    Q_INVOKABLE void setIsFromChatVC(bool fromChat) { m_isFromChatVC = fromChat; }
    // Sign-in first; a black-listed user is refused; from a chat, back to it.
    void chatAction();
    // Opens the user's fans (or follows) unless such a list is on top already.
    void openFansList(bool fans);

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();
    // The page of the user with this id, as a tap on an author opens it;
    // null for the signed-in user's own id (their page is the Me tab).
    static UserDetailInfoVC *forOtherUser(const QString &userId);

    static inline const QString Title = QStringLiteral("个人主页");
    static inline const QString FansTitle = QStringLiteral("粉丝");
    static inline const QString AttentionsTitle = QStringLiteral("关注");
    static inline const QString ChatTitle = QStringLiteral("对话");
    static inline const QString BlackListedText = QStringLiteral("无法向被拉黑方发消息，请取消拉黑后再试");

protected:
    void viewDidLoad() override;

private:
    void showUser();
    void loadUser();

    std::shared_ptr<KXUser> m_user;
    QPointer<BaseLabel> m_userIdLabel;
    QPointer<ui::Button> m_fansButton;
    QPointer<ui::Button> m_attentionsButton;
    QPointer<ui::Button> m_chatButton;
    bool m_isFromChatVC = false;
};
