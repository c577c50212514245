#pragma once

#include "core/BaseViewController.h"
#include "foundation/Error.h"
#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class KXResponse;

// What the phone verification screen is opened for.
enum KXPhoneVerifyType : int {
    KXPhoneVerifyTypeForgetPassword = 0,
    KXPhoneVerifyTypeBindPhone = 1,
    KXPhoneVerifyTypeThirdPhone = 2,
    KXPhoneVerifyTypeRegist = 3,
};

// The one screen on which a mobile number is proved by a text-message code:
// password recovery, binding a phone to the logged-in account, the phone of
// a new social-platform account and registration. What follows the proof is
// the mode's: the new-password screen, the completion screen, a login, or
// (binding) the screen closes.
class KXForgetPassPhone : public BaseViewController {
    Q_OBJECT

public:
    explicit KXForgetPassPhone(KXPhoneVerifyType type = KXPhoneVerifyTypeForgetPassword);
    ~KXForgetPassPhone() override;

    KXPhoneVerifyType type() const { return m_type; }
    // Mode 2: the social-platform account the login screen obtained.
    const QVariantMap &thirdInfo() const { return m_thirdInfo; }
    void setThirdInfo(const QVariantMap &info) { m_thirdInfo = info; }

    bool inputtedPhone() const { return m_inputtedPhone; }
    bool inputtedVerCode() const { return m_inputtedVerCode; }
    bool sendState() const { return m_sendState; }
    bool getCode() const { return m_getCode; }
    bool canLogin() const { return m_canLogin; }
    const std::optional<QVariantMap> &localThird() const { return m_localThird; }
    int timeout() const { return m_timeout; }
    // The running count-down, or null.
    fnd::Timer *countdownTimer() const { return m_timer; }

    ui::Label *phoneHead() const { return m_phoneHead; }
    ui::View *phoneBg() const { return m_phoneBg; }
    ui::TextField *phoneTerxt() const { return m_phoneTerxt; }
    ui::TextField *identifyMsgText() const { return m_identifyMsgText; }
    ui::Button *sendIdentify() const { return m_sendIdentify; }
    ui::Button *confirmBtn() const { return m_confirmBtn; }
    ui::Label *hintLbl() const { return m_hintLbl; }
    ui::Button *hintBtn() const { return m_hintBtn; }
    const QList<ui::View *> &hardLines() const { return m_hardLines; }

    // Actions.
    void sendRequest();
    void nextPage();
    void onBind();
    void onBack();
    void leftBtnClick();
    void argumentsFunc();

    // The user-agreement page on the user server's host.
    static QUrl agreementUrl();

    void viewSwitchTheme() override;

    static inline const QString CountdownFormat = QStringLiteral("重发(%1)");
    static inline const QString CodeButtonTitle = QStringLiteral("获取验证码");
    static inline const QString NotMyAccountTitle = QStringLiteral("不是我的账号，换个手机号注册");
    static inline const QString MyAccountTitle = QStringLiteral("是我的账号，直接登录");
    static inline const QString AgreementTitle = QStringLiteral("用户协议");
    static constexpr int CountdownSeconds = 60;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildRows();
    void buildButtons();
    void fixColors();
    void applyMode();
    bool phoneShouldChange(ui::TextField *field, int location, int length, const QString &replacement);
    void updateConfirmButton();
    void hideTextKeyBoard();

    void Phonerequest();
    void codeRequestSucceeded(const KXResponse &response);
    void ButtonStatusChange();
    void countdownTick();
    void goNext();
    void verifyForgetPassword();
    void verifyThirdPhone();
    void verifyRegist();
    void codeLogin();
    // The panel that offers the account bound to the number; each choice
    // runs before the panel goes.
    void offerBoundAccount(const QVariantMap &account, std::function<void()> login, std::function<void()> change);
    void thirdLogin();
    void tieAndLoginThird();
    void forgetBoundAccount(bool dropCanLogin);
    void pushCompletion(const std::optional<QVariantMap> &info, bool social);
    void delayDismiss();
    static void showFailure(const fnd::Error &error);

    KXPhoneVerifyType m_type;
    QVariantMap m_thirdInfo;
    bool m_inputtedPhone = false;
    bool m_inputtedVerCode = false;
    bool m_sendState = false;
    bool m_getCode = false;
    bool m_canLogin = false;
    std::optional<QVariantMap> m_localThird;
    int m_timeout = 0;
    QPointer<fnd::Timer> m_timer;

    QPointer<ui::Label> m_phoneHead;
    QPointer<ui::View> m_phoneBg;
    QPointer<ui::TextField> m_phoneTerxt;
    QPointer<ui::TextField> m_identifyMsgText;
    QPointer<ui::Button> m_sendIdentify;
    QPointer<ui::Button> m_confirmBtn;
    QPointer<ui::Label> m_hintLbl;
    QPointer<ui::Button> m_hintBtn;
    QList<ui::View *> m_textBgs;
    QList<ui::View *> m_lightLines;
    QList<ui::View *> m_hardLines;
};
