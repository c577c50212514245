#pragma once

#include "core/BaseViewController.h"

// The user-agreement screen: titled, nothing more. Nothing creates it in
// code; it is made by its registered class name.
class KXUserAgreementVC : public BaseViewController {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("Voxabo用户协议");

protected:
    void viewDidLoad() override;
};
