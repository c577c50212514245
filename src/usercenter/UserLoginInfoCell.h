#pragma once

#include "core/BaseTableViewCell.h"

#include <any>
#include <functional>
#include <memory>

class AvatarButton;
class BaseLabel;
class KXUser;
class LineView;

namespace ui {
class Button;
class View;
}

// The head of the Me tab: while nobody is signed in an avatar and a prompt
// to sign in; otherwise the user's avatar and name with the follows and fans
// counts, each tap handed to the tab through its block.
class UserLoginInfoCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Block = std::function<void()>;

    explicit UserLoginInfoCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~UserLoginInfoCell() override;

    // A std::shared_ptr<KXUser> (null: signed out); the face is chosen again.
    void setData(std::any record) override;

    void setModifyUserInfo(Block block) { m_modifyUserInfo = std::move(block); }
    void setUserFans(Block block) { m_userFans = std::move(block); }
    void setUserAttentions(Block block) { m_userAttentions = std::move(block); }
    void setUserDetailInfo(Block block) { m_userDetailInfo = std::move(block); }

    ui::View *loginBgView() const { return m_loginBgView; }
    ui::View *unLoginBgView() const { return m_unLoginBgView; }
    AvatarButton *avatarButton() const { return m_avatarButton; }
    BaseLabel *nameLabel() const { return m_nameLabel; }
    BaseLabel *promptLabel() const { return m_promptLabel; }
    ui::Button *attentionsButton() const { return m_attentionsButton; }
    ui::Button *fansButton() const { return m_fansButton; }
    ui::Button *userInfoButton() const { return m_userInfoButton; }

    static double cellHeight(const std::any &record);
    void viewSwitchTheme() override;

    static constexpr double Height = 117;
    static inline const QString LoginPrompt = QStringLiteral("点击登录");
    static inline const QString SignedOutAvatar = QStringLiteral("个人中心_头像");

private:
    void build();
    void buildSignedOut(double width);
    void buildSignedIn(double width);
    void applyColors();
    static void run(const Block &block);

    Block m_modifyUserInfo;
    Block m_userFans;
    Block m_userAttentions;
    Block m_userDetailInfo;
    ui::View *m_loginBgView = nullptr;
    ui::View *m_unLoginBgView = nullptr;
    AvatarButton *m_avatarButton = nullptr;
    BaseLabel *m_nameLabel = nullptr;
    BaseLabel *m_promptLabel = nullptr;
    ui::Button *m_attentionsButton = nullptr;
    ui::Button *m_fansButton = nullptr;
    ui::Button *m_userInfoButton = nullptr;
    LineView *m_divider = nullptr;
};
