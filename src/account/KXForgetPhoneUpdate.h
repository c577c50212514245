#pragma once

#include "core/BaseViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"

#include <QPointer>


// The last step of password recovery: the new password twice, for the
// phone whose code the server has just accepted; success goes back to the
// root of the navigation (in the login dialog, the login screen).
class KXForgetPhoneUpdate : public BaseViewController {
    Q_OBJECT

public:
    KXForgetPhoneUpdate(const QString &phone, const QString &code);
    ~KXForgetPhoneUpdate() override;

    QString mobilePhone() const { return m_mobilePhone; }
    QString verifyCode() const { return m_verifyCode; }
    bool newCodeEnable() const { return m_newCodeEnable; }
    bool ensureCodeEnable() const { return m_ensureCodeEnable; }
    ui::TextField *firstTextField() const { return m_firstTextField; }
    ui::TextField *endTextField() const { return m_endTextField; }
    ui::Button *confirmBtn() const { return m_confirmBtn; }

    void confirmFunc();
    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("重置密码");
    static constexpr int MaxPasswordLength = 20;

protected:
    void viewDidLoad() override;

private:
    ui::TextField *addPasswordRow(double y, const QString &placeholder, bool next);
    bool passwordShouldChange(ui::TextField *field, int length, const QString &replacement);
    void fixColors();
    void hideTextKeyBoard();

    QString m_mobilePhone;
    QString m_verifyCode;
    bool m_newCodeEnable = false;
    bool m_ensureCodeEnable = false;
    QPointer<ui::TextField> m_firstTextField;
    QPointer<ui::TextField> m_endTextField;
    QPointer<ui::Button> m_confirmBtn;
    QList<ui::View *> m_textFieldBgs;
    QList<ui::View *> m_hardLines;
};
