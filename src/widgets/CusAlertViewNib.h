#pragma once

#include "widgets/CusAlertViewOutlets.h"

#include <QString>

// The three layouts of the custom alert, built in code under the names the
// alert is created with: "CusAlertView" (a title and one input),
// "CusAlertView2" (two inputs) and "CusAlertView3" (changing a password:
// the current password in textField, the new one twice in the secure fields
// tagged NewPasswordTag and RepeatPasswordTag).
namespace CusAlertViewNib {

inline const QString OneField = QStringLiteral("CusAlertView");
inline const QString TwoFields = QStringLiteral("CusAlertView2");
inline const QString ChangePassword = QStringLiteral("CusAlertView3");

constexpr int NewPasswordTag = 2;
constexpr int RepeatPasswordTag = 3;

// A new root view (mainView, owned by the caller) with its outlets; no
// outlets at all, and a log line, for an unknown name.
CusAlertViewOutlets load(const QString &name);

} // namespace CusAlertViewNib
