#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"

#include <QPointer>

// The choice between password recovery by e-mail and by phone. Nothing
// opens it in code; it is made by its class name.
class KXForgetPassMainVC : public BaseViewController {
    Q_OBJECT

public:
    KXForgetPassMainVC();
    ~KXForgetPassMainVC() override;

    // Pushes the e-mail recovery.
    void mailFunc();
    // Pushes the phone verification in its default mode, forgot password.
    void phoneFunc();

    ui::Button *mailBtn() const { return m_mailBtn; }
    ui::Button *phoneBtn() const { return m_phoneBtn; }

    void viewSwitchTheme() override;

    static inline const QString Title = QStringLiteral("找回密码");

protected:
    void viewDidLoad() override;

private:
    ui::Button *makeChoice(const QString &title, double y);
    void fixColors();

    QPointer<ui::Button> m_mailBtn;
    QPointer<ui::Button> m_phoneBtn;
};
