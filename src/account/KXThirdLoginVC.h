#pragma once

#include "core/BaseViewController.h"
#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"
#include "core/LineView.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>


// The last step of the two sign-ups that start on the phone verification
// screen: a nickname, a sex, an optional inviter and a password, then the
// account is made and logged in. Social mode registers a platform account
// that has none here yet (its password optional); plain mode registers a
// new account on the verified phone (a password required).
class KXThirdLoginVC : public BaseViewController {
    Q_OBJECT

public:
    using ResultBlock = std::function<void(bool)>;

    KXThirdLoginVC(bool nickEnable = true, const std::optional<QVariantMap> &info = std::nullopt,
                   bool thirdLogin = false);
    ~KXThirdLoginVC() override;

    bool nickEnable() const { return m_nickEnable; }
    bool thirdLogin() const { return m_thirdLogin; }
    const std::optional<QVariantMap> &info() const { return m_info; }
    QString phoneNum() const { return m_phoneNum; }
    void setPhoneNum(const QString &phone) { m_phoneNum = phone; }
    QString authCode() const { return m_authCode; }
    void setAuthCode(const QString &code) { m_authCode = code; }
    const ResultBlock &result() const { return m_result; }
    void setResult(ResultBlock result) { m_result = std::move(result); }
    bool endUpdate() const { return m_endUpdate; }

    ui::TextField *textField() const { return m_textField; }
    ui::Button *manBTN() const { return m_manBTN; }
    ui::Button *womanBTN() const { return m_womanBTN; }
    ui::TextField *invateField() const { return m_invateField; }
    ui::Button *loginBTN() const { return m_loginBTN; }
    ui::View *pwdBody() const { return m_pwdBody; }
    ui::TextField *pwdTextField() const { return m_pwdTextField; }
    ui::Button *hintBtn() const { return m_hintBtn; }
    ui::View *invitBg() const { return m_invitBg; }
    ui::View *baseView() const { return m_baseView; }
    ui::View *sexBg() const { return m_sexBg; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    // The pending close after a registration, or null.
    fnd::Timer *dismissTimer() const { return m_dismissTimer; }

    // Actions.
    void onSend();
    void hintFunc();
    void sexButtonClick(ui::Button *button);
    void onBack();

    // Whether any composed character of the text is an emoji by the ranges
    // the nickname rule refuses.
    static bool isContainsEmoji(const QString &text);

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("补充信息");
    static inline const QString LeaveTitle = QStringLiteral("还没填完 Σ( ° △ °|||)︴");
    static inline const QString StayTitle = QStringLiteral("继续写完");
    static inline const QString LeaveButtonTitle = QStringLiteral("狠心拒绝");
    static constexpr int NicknameMaxLength = 10;
    static constexpr int PasswordMaxLength = 20;
    static constexpr double PasswordRowDuration = 0.25;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildRows();
    ui::TextField *makeField(ui::View *row, const QString &placeholder, double left);
    void buildSexRow();
    void buildButtons();
    void placeRows();
    void fixColors();
    void wireFields();
    bool nicknameShouldChange(int location, int length, const QString &replacement);
    void textFieldDidChange();
    void scrollToField(ui::TextField *field);
    void restoreScroll();
    void checkUserEnable();
    void updateFrameNeedAnimation(bool animated);
    // "1" or "2", or nothing after the sex hint.
    std::optional<QString> chosenSex() const;
    void submitChecked();
    void registerSocial();
    void normalRegist(const QString &sex);
    void scheduleDismiss();
    void delayDismiss();

    bool m_nickEnable;
    std::optional<QVariantMap> m_info;
    bool m_thirdLogin;
    QString m_phoneNum;
    QString m_authCode;
    ResultBlock m_result;
    bool m_endUpdate = true;
    bool m_passwordShown = false;

    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::View> m_baseView;
    QPointer<ui::TextField> m_textField;
    QPointer<ui::Label> m_enAlbeNameLbl;
    QPointer<ui::View> m_sexBg;
    QPointer<ui::Button> m_manBTN;
    QPointer<ui::Button> m_womanBTN;
    QPointer<LineView> m_sexMidLine;
    QPointer<ui::View> m_pwdBody;
    QPointer<ui::TextField> m_pwdTextField;
    QPointer<LineView> m_pwdLine;
    QPointer<ui::Button> m_hintBtn;
    QPointer<ui::View> m_invitBg;
    QPointer<ui::TextField> m_invateField;
    QPointer<ui::Button> m_loginBTN;
    QPointer<fnd::Timer> m_dismissTimer;
    QList<ui::View *> m_lightLines;
    QList<ui::View *> m_hardLines;
    QList<ui::View *> m_textBgs;
};
