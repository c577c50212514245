#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QString>

// Invites friends to install the application: a picture, three lines of
// explanation and a button that opens the share sheet with an invitation
// carrying the user's id as the invitation code. Asks for no login: the code
// is whatever id the current record holds when the button is pressed.
class KXInviteFriendVC : public BaseViewController {
    Q_OBJECT

public:
    KXInviteFriendVC();
    ~KXInviteFriendVC() override;

    // Opens the share sheet with the invitation; does nothing without the
    // default share words of the system configuration.
    void inviteAction();

    ui::ImageView *bgImageView() const { return m_bgImageView; }
    ui::Label *infoLabel1() const { return m_infoLabel1; }
    ui::Label *infoLabel2() const { return m_infoLabel2; }
    ui::Label *infoLabel3() const { return m_infoLabel3; }
    ui::Button *inviteButton() const { return m_inviteButton; }

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("邀请好友");
    static inline const QString BackgroundPicture = QStringLiteral("邀请好友_背景");
    // Filled with the user's id, APP_FULL_NAME and the share words' "inviteComment".
    static inline const QString InvitationText = QStringLiteral("邀请码：%1,快来下载%2Voxabo，%3");

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void applyLook();

    QPointer<ui::ImageView> m_bgImageView;
    QPointer<ui::Label> m_infoLabel1;
    QPointer<ui::Label> m_infoLabel2;
    QPointer<ui::Label> m_infoLabel3;
    QPointer<ui::Button> m_inviteButton;
};
