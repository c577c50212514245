#pragma once

#include "core/BaseViewController.h"

#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/text/Label.h"

#include <QPointer>

// Binds a phone to the logged-in account: a code sent to the phone, then the
// phone and the code. Nothing opens it in code; it is made by its class name.
// As an optional step (isSikpRegister) it offers a skip and no way back.
class KXPhoneRegisterVC : public BaseViewController {
    Q_OBJECT

public:
    KXPhoneRegisterVC();
    ~KXPhoneRegisterVC() override;

    bool isSikpRegister() const { return m_isSikpRegister; }
    // Set by the opener before the screen shows.
    void setIsSikpRegister(bool on) { m_isSikpRegister = on; }

    // --- Actions ------------------------------------------------------------------
    void authButtonClick();
    void defaultTextClick();
    // The skip: closes the modal navigation.
    void dismiss();
    void boundButtonClick();

    // --- Count-down -----------------------------------------------------------------
    void pauseTimer();
    // The next tick comes at once.
    void resumeTimer();
    // One second of the count-down.
    void syncAuthButton();

    // --- Parts --------------------------------------------------------------------
    int countDownTime() const { return m_countDownTime; }
    fnd::Timer *authCodeTimer() const { return m_authCodeTimer; }
    ui::TextField *phoneNumber() const { return m_phoneNumber; }
    ui::TextField *authCode() const { return m_authCode; }
    ui::ImageView *phoneNumBg() const { return m_phoneNumBg; }
    ui::ImageView *authCodeBg() const { return m_authCodeBg; }
    ui::Button *authCodeGetButton() const { return m_authCodeGetButton; }
    ui::Button *boundButton() const { return m_boundButton; }
    ui::Label *infoLabel() const { return m_infoLabel; }
    // The code or binding request while one runs, else -1.
    int requestHandle() const { return m_requestHandle; }

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("绑定手机");
    static constexpr int CountDownStart = 60;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildRows();
    void fixColors();
    ui::TextField *makeField(ui::ImageView *background, double width);
    void startCountDown();
    void bindSucceeded(const QString &phone);

    bool m_isSikpRegister = false;
    int m_countDownTime = 0;
    fnd::Timer *m_authCodeTimer = nullptr;
    int m_requestHandle = -1;
    QPointer<ui::TextField> m_phoneNumber;
    QPointer<ui::TextField> m_authCode;
    QPointer<ui::ImageView> m_phoneNumBg;
    QPointer<ui::ImageView> m_authCodeBg;
    QPointer<ui::Button> m_authCodeGetButton;
    QPointer<ui::Button> m_boundButton;
    QPointer<ui::Label> m_infoLabel;
};
