#pragma once

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextView.h"

#include <QPointer>

// The user agreement: a text view above a button that records the
// agreement under the user default "firstLaunch"; the screen stays shown.
// Nothing presents it at present, and nothing reads what it records.
class ProtocolViewController : public BaseViewController {
    Q_OBJECT

public:
    ProtocolViewController();

    ui::TextView *pro() const { return m_pro; }
    ui::Button *btn() const { return m_btn; }

    // Stores YES under "firstLaunch" and writes the user defaults at once.
    void btnClick();

    bool shouldAutorotate() const override { return true; }

    static inline const QString FirstLaunchDefaultsKey = QStringLiteral("firstLaunch");
    static inline const QString Title = QStringLiteral("用户协议");

protected:
    void viewDidLoad() override;

private:
    QPointer<ui::TextView> m_pro;
    QPointer<ui::Button> m_btn;
};
