#pragma once

#include "core/BaseViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>

namespace share {
struct SocialUser;
enum class ResponseState;
}
class BZInteractiveNavigationController;
class KXResponse;

// Called with true after a login finished on the login screen or a screen
// opened from it, with false when the check of a social-platform account
// failed; cancelling calls nothing.
using KXLoginResultBlock = std::function<void(bool success)>;

// The screen every login starts from, the root of its own modal navigation:
// a name or phone and a password, or one of three social platforms; from
// here registration and recovery are pushed. The requests and the pushes
// are in KXLoginVC+L3.cpp.
class KXLoginVC : public BaseViewController {
    Q_OBJECT

public:
    KXLoginVC();
    ~KXLoginVC() override;

    // The screen with the block, at the root of a new navigation controller
    // for the caller to present.
    static BZInteractiveNavigationController *loginWithResult(KXLoginResultBlock result);

    const KXLoginResultBlock &result() const { return m_result; }
    void setResult(KXLoginResultBlock result) { m_result = std::move(result); }
    // The social-platform account being logged in; made empty when the view
    // loads and never emptied between attempts.
    const QVariantMap &thirdPartyUserInfo() const { return m_thirdPartyUserInfo; }
    bool inputtedName() const { return m_inputtedName; }
    bool inputtedPassword() const { return m_inputtedPassword; }

    ui::TextField *nameTextView() const { return m_nameTextView; }
    ui::TextField *secretTextView() const { return m_secretTextView; }
    ui::Button *loginBTN() const { return m_loginBTN; }
    ui::ImageView *logImage() const { return m_logImage; }
    ui::View *loginOnThird() const { return m_loginOnThird; }
    ui::View *bottomView() const { return m_bottomView; }
    ui::Button *forgetBtn() const { return m_forgetBtn; }
    ui::View *userLLine() const { return m_userLLine; }
    const QList<ui::View *> &userHline() const { return m_userHline; }
    const QList<ui::View *> &textBg() const { return m_textBg; }
    ui::ImageView *nameImageIcon() const { return m_nameImageIcon; }
    ui::ImageView *pwdImageIcon() const { return m_pwdImageIcon; }
    ui::Button *qqIcon() const { return m_qqIcon; }
    ui::Button *weixinIcon() const { return m_weixinIcon; }
    ui::Button *weiboIcon() const { return m_weiboIcon; }
    // The show-password toggle in the password field's right view.
    ui::Button *secretToggle() const { return m_secretToggle; }

    // ---- taps ------------------------------------------------------------------------
    void onLogin();
    void onForgetPass();
    void onRegist();
    void onCancel();
    void onTap();
    void onClickSinaWeiboLogin();
    void onClickQqLogin();
    void onClickWeixinLogin();
    void onChangeSecret();

    // ---- requests and pushes (KXLoginVC+L3.cpp) ------------------------------------------
    void loginRequest();
    void loginPushForgetPass();
    void loginPushRegist();
    void loginSinaWeiboLogin();
    void loginWeixinLogin();
    void loginQqLogin();
    void thirdPartyLogin();

    void viewSwitchTheme() override;
    // A touch on the background closes the keyboard (onTap).
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;

    static inline const QString Title = QStringLiteral("登录");
    static inline const QString NoNameMessage = QStringLiteral("请输入用户名");
    static inline const QString NoPasswordMessage = QStringLiteral("请输入密码");
    static inline const QString OfflineMessage = QStringLiteral("网络已断开，请连接后重试");
    static inline const QString SuccessMessage = QStringLiteral("登录成功！");
    static inline const QString NoQQMessage = QStringLiteral("尚未安装QQ");
    static inline const QString FailedMessage = QStringLiteral("登录失败");

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void buildFields();
    void buildButtons();
    void buildThirdStrip();
    void applyLook();
    void resizeThirdStrip();
    bool fieldShouldChange(ui::TextField *field, int location, int length, const QString &replacement);
    void resignFields();
    void showInputAlert(const QString &message);
    // Whether a login may start: reachable, else the offline toast.
    static bool networkReachable();
    void pushPhoneVerify(int mode);
    // Social platforms: the service's answer for platform, filled into
    // thirdPartyUserInfo by its rules, then the account check.
    void askPlatform(int platform);
    void platformAnswered(int platform, share::ResponseState state, const share::SocialUser &user,
                          const QString &errorText);
    void fillThirdPartyUserInfo(int platform, const share::SocialUser &user);
    void loginWithThirdPartInfo();
    void passwordLoginSucceeded(const KXResponse &response);
    // On the next turn: dismiss, then the result with true.
    void delayDismiss();

    KXLoginResultBlock m_result;
    QVariantMap m_thirdPartyUserInfo;
    bool m_inputtedName = false;
    bool m_inputtedPassword = false;
    bool m_dismissPending = false;

    QPointer<ui::TextField> m_nameTextView;
    QPointer<ui::TextField> m_secretTextView;
    QPointer<ui::Button> m_loginBTN;
    QPointer<ui::ImageView> m_logImage;
    QPointer<ui::View> m_loginOnThird;
    QPointer<ui::View> m_bottomView;
    QPointer<ui::Button> m_forgetBtn;
    QPointer<ui::View> m_userLLine;
    QList<ui::View *> m_userHline;
    QList<ui::View *> m_textBg;
    QPointer<ui::ImageView> m_nameImageIcon;
    QPointer<ui::ImageView> m_pwdImageIcon;
    QPointer<ui::Button> m_qqIcon;
    QPointer<ui::Button> m_weixinIcon;
    QPointer<ui::Button> m_weiboIcon;
    QPointer<ui::Button> m_secretToggle;
};
