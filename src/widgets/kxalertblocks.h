#pragma once

#include "widgets/CusAlertView.h"

#include "ui/controls/TextInputTraits.h"
#include "ui/overlays/AlertView.h"

#include <functional>

// One-call alerts whose buttons run blocks: the platform alert with a left
// (cancel) and a right block, and the application's text-entry alert
// (CusAlertView) in its layouts. The text-entry alerts cover the screen, are
// shown at once and come back to the caller, who keeps no reference (the
// window holds them while they are up).
namespace kxalertblocks {

using AlertBlock = std::function<void(ui::AlertView *alert)>;
using EditBlock = CusAlertView::ButtonAction;

// ---- the platform alert ------------------------------------------------------------------
// The left title is the cancel button (index 0), the right title the one other
// button (index 1; none when null). The blocks stay with the alert until it
// is dismissed; dismissal runs at most one of them and drops both. Without
// either block the alert keeps no dismissal handler at all.
ui::AlertView *initWithTitle(const QString &title, const QString &message, const QString &leftButtonTitle,
                             AlertBlock leftButtonAction, const QString &rightButtonTitle,
                             AlertBlock rightButtonAction);
// The same, shown.
ui::AlertView *displayAlertWithTitleMessageLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &message, const QString &leftButtonTitle, AlertBlock leftButtonAction,
    const QString &rightButtonTitle, AlertBlock rightButtonAction);
// One button, the confirm title as the cancel button.
ui::AlertView *displayAlertWithTitleMessageConfirmTitleConfirmAction(const QString &title, const QString &message,
                                                                     const QString &confirmTitle,
                                                                     AlertBlock confirmAction);
// The dismissal of an alert made above: index 0 runs the cancel block, 1 the
// other block, any other index neither; both go afterwards.
void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int buttonIndex);
// Every platform alert's frame: an alert holding a view tagged 1002 is 260
// points high, with its views tagged 1 and 2 at y = 195; any other alert
// takes the frame as given.
void setFrame(ui::AlertView *alert, const ui::Rect &frame);

// ---- the text-entry alert ---------------------------------------------------------------------
CusAlertView *displayAlertWithEditLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &leftButtonTitle, EditBlock leftButtonAction,
    const QString &rightButtonTitle, EditBlock rightButtonAction);
// No title; the placeholder "简要描述任务的完成情况".
CusAlertView *displayCompleteAlertWithLeftButtonTitle(const QString &leftButtonTitle, EditBlock leftButtonAction,
                                                      const QString &rightButtonTitle, EditBlock rightButtonAction);
// A number pad without a length limit.
CusAlertView *displayAlertWithEditPlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &placeHoder, const QString &leftButtonTitle, EditBlock leftButtonAction,
    const QString &rightButtonTitle, EditBlock rightButtonAction);
// What screens use: the first input pre-filled, its keyboard, the Done key
// and at most maxLength units.
CusAlertView *
displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &contentText, qint64 maxLength, ui::KeyboardType keyboardType,
    const QString &placeHoder, const QString &leftButtonTitle, EditBlock leftButtonAction,
    const QString &rightButtonTitle, EditBlock rightButtonAction);
CusAlertView *
displayAlertWithEditPlaceHoderPlaceHoder2LeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &placeHoder, const QString &placeHoder2, const QString &leftButtonTitle,
    EditBlock leftButtonAction, const QString &rightButtonTitle, EditBlock rightButtonAction);
CusAlertView *displayAlertChangePassword(const QString &title, const QString &leftButtonTitle,
                                         EditBlock leftButtonAction, const QString &rightButtonTitle,
                                         EditBlock rightButtonAction);
CusAlertView *displayAlertAddMember(const QString &title, const QString &leftButtonTitle,
                                    EditBlock leftButtonAction, const QString &rightButtonTitle,
                                    EditBlock rightButtonAction);

inline constexpr int ExpandedAlertTag = 1002;
inline constexpr double ExpandedAlertHeight = 260;
inline constexpr double ExpandedButtonsY = 195;
inline const QString CompletePlaceholder = QStringLiteral("简要描述任务的完成情况");

} // namespace kxalertblocks
