#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"

#include <QPointer>

// Password recovery by e-mail: the address is checked, the keyboard closes
// and the spinner shows. No recovery request by e-mail exists on the user
// server, so nothing is sent and the attempt is reported as failed.
class KXForgetPassVC : public BaseViewController {
    Q_OBJECT

public:
    KXForgetPassVC();
    ~KXForgetPassVC() override;

    // The done button and the return key.
    void onDone();
    // A tap on the background closes the keyboard.
    void onTap();

    ui::TextField *textField() const { return m_textField; }
    ui::Button *doneButton() const { return m_doneButton; }
    // The recovery request while one runs, else -1.
    int getHandl() const { return m_getHandl; }

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("忘记密码");

protected:
    void viewDidLoad() override;

private:
    void fixColors();

    QPointer<ui::TextField> m_textField;
    QPointer<ui::Button> m_doneButton;
    int m_getHandl = -1;
};
