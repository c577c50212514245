#include "widgets/kxalertblocks.h"

#include "widgets/CusAlertViewNib.h"

#include "core/kxcolor.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// Attached-value keys: the addresses of these constants.
const char kCancelActionKey[] = "cancelAction";
const char kOtherActionKey[] = "otherAction";

constexpr int kCancelIndex = 0;
constexpr int kOtherIndex = 1;
constexpr int kMovedFirstTag = 1;
constexpr int kMovedSecondTag = 2;

constexpr double kCompleteTitleSize = 15;
const QString kCompleteTitleColor = QStringLiteral("157EFB");

kxalertblocks::AlertBlock storedBlock(ui::AlertView *alert, const void *key)
{
    auto *block = alert->attachedObjectAs<kxalertblocks::AlertBlock>(key);
    return block ? *block : kxalertblocks::AlertBlock();
}

// The steps every text-entry alert shares.
CusAlertView *makeEditAlert(const QString &nibName, const QString &leftButtonTitle,
                            kxalertblocks::EditBlock leftButtonAction, const QString &rightButtonTitle,
                            kxalertblocks::EditBlock rightButtonAction)
{
    auto *alert = new CusAlertView(ui::Screen::bounds(), nibName);
    if (alert->cancelBtn())
        alert->cancelBtn()->setTitle(leftButtonTitle, ui::ControlStateNormal);
    if (alert->OKBtn())
        alert->OKBtn()->setTitle(rightButtonTitle, ui::ControlStateNormal);
    alert->setLeftButtonAction(std::move(leftButtonAction));
    alert->setRightButtonAction(std::move(rightButtonAction));
    return alert;
}

void setTitle(CusAlertView *alert, const QString &title)
{
    if (alert->titleLbl())
        alert->titleLbl()->setText(title);
}

CusAlertView *shown(CusAlertView *alert)
{
    alert->show();
    return alert;
}

} // namespace

namespace kxalertblocks {

ui::AlertView *initWithTitle(const QString &title, const QString &message, const QString &leftButtonTitle,
                             AlertBlock leftButtonAction, const QString &rightButtonTitle,
                             AlertBlock rightButtonAction)
{
    const QStringList others = rightButtonTitle.isNull() ? QStringList() : QStringList{rightButtonTitle};
    auto *alert = new ui::AlertView(title, message, leftButtonTitle, others);
    if (leftButtonAction)
        alert->setAttachedObject(kCancelActionKey, std::move(leftButtonAction));
    if (rightButtonAction)
        alert->setAttachedObject(kOtherActionKey, std::move(rightButtonAction));
    if (alert->attachedObject(kCancelActionKey) || alert->attachedObject(kOtherActionKey))
        alert->setDidDismiss(alert, [](ui::AlertView &dismissed, int index) {
            alertViewDidDismissWithButtonIndex(&dismissed, index);
        });
    return alert;
}

ui::AlertView *displayAlertWithTitleMessageLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &message, const QString &leftButtonTitle, AlertBlock leftButtonAction,
    const QString &rightButtonTitle, AlertBlock rightButtonAction)
{
    ui::AlertView *alert = initWithTitle(title, message, leftButtonTitle, std::move(leftButtonAction),
                                         rightButtonTitle, std::move(rightButtonAction));
    alert->show();
    return alert;
}

ui::AlertView *displayAlertWithTitleMessageConfirmTitleConfirmAction(const QString &title, const QString &message,
                                                                     const QString &confirmTitle,
                                                                     AlertBlock confirmAction)
{
    return displayAlertWithTitleMessageLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
        title, message, confirmTitle, std::move(confirmAction), QString(), nullptr);
}

void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int buttonIndex)
{
    if (!alert)
        return;
    AlertBlock run;
    if (buttonIndex == kCancelIndex)
        run = storedBlock(alert, kCancelActionKey);
    else if (buttonIndex == kOtherIndex)
        run = storedBlock(alert, kOtherActionKey);
    if (run)
        run(alert);
    alert->setAttachedObject(kCancelActionKey, {});
    alert->setAttachedObject(kOtherActionKey, {});
}

void setFrame(ui::AlertView *alert, const ui::Rect &frame)
{
    if (!alert)
        return;
    bool expanded = false;
    for (ui::View *child : alert->subviews())
        expanded = expanded || child->tag() == ExpandedAlertTag;
    if (!expanded) {
        alert->setFrame(frame);
        return;
    }
    alert->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), ExpandedAlertHeight));
    for (ui::View *child : alert->subviews())
        if (child->tag() == kMovedFirstTag || child->tag() == kMovedSecondTag)
            child->setFrame(ui::Rect(child->frame().x(), ExpandedButtonsY, child->frame().width(),
                                     child->frame().height()));
}

CusAlertView *displayAlertWithEditLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &leftButtonTitle, EditBlock leftButtonAction,
    const QString &rightButtonTitle, EditBlock rightButtonAction)
{
    CusAlertView *alert = makeEditAlert(CusAlertViewNib::OneField, leftButtonTitle, std::move(leftButtonAction),
                                        rightButtonTitle, std::move(rightButtonAction));
    setTitle(alert, title);
    return shown(alert);
}

CusAlertView *displayCompleteAlertWithLeftButtonTitle(const QString &leftButtonTitle, EditBlock leftButtonAction,
                                                      const QString &rightButtonTitle, EditBlock rightButtonAction)
{
    CusAlertView *alert = makeEditAlert(CusAlertViewNib::OneField, leftButtonTitle, std::move(leftButtonAction),
                                        rightButtonTitle, std::move(rightButtonAction));
    if (alert->titleLbl())
        alert->titleLbl()->setAttributedText(ui::AttributedString(
            QString(), {.font = ui::Font::systemFont(kCompleteTitleSize),
                        .foregroundColor = kxcolor::kx_colorWithHexString(kCompleteTitleColor)}));
    alert->setPlaceHoder(CompletePlaceholder);
    return shown(alert);
}

CusAlertView *displayAlertWithEditPlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &placeHoder, const QString &leftButtonTitle, EditBlock leftButtonAction,
    const QString &rightButtonTitle, EditBlock rightButtonAction)
{
    return displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
        title, QString(), CusAlertView::NoLimit, ui::KeyboardType::NumberPad, placeHoder, leftButtonTitle,
        std::move(leftButtonAction), rightButtonTitle, std::move(rightButtonAction));
}

CusAlertView *
displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &contentText, qint64 maxLength, ui::KeyboardType keyboardType,
    const QString &placeHoder, const QString &leftButtonTitle, EditBlock leftButtonAction,
    const QString &rightButtonTitle, EditBlock rightButtonAction)
{
    CusAlertView *alert = makeEditAlert(CusAlertViewNib::OneField, leftButtonTitle, std::move(leftButtonAction),
                                        rightButtonTitle, std::move(rightButtonAction));
    setTitle(alert, title);
    if (ui::TextField *field = alert->textField()) {
        field->setText(contentText);
        field->setKeyboardType(keyboardType);
        field->setReturnKeyType(ui::ReturnKeyType::Done);
    }
    alert->setMaxLength(maxLength);
    alert->setPlaceHoder(placeHoder);
    return shown(alert);
}

CusAlertView *
displayAlertWithEditPlaceHoderPlaceHoder2LeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
    const QString &title, const QString &placeHoder, const QString &placeHoder2, const QString &leftButtonTitle,
    EditBlock leftButtonAction, const QString &rightButtonTitle, EditBlock rightButtonAction)
{
    CusAlertView *alert = makeEditAlert(CusAlertViewNib::TwoFields, leftButtonTitle, std::move(leftButtonAction),
                                        rightButtonTitle, std::move(rightButtonAction));
    setTitle(alert, title);
    alert->setPlaceHoder(placeHoder);
    alert->setPlaceHoder2(placeHoder2);
    return shown(alert);
}

CusAlertView *displayAlertChangePassword(const QString &title, const QString &leftButtonTitle,
                                         EditBlock leftButtonAction, const QString &rightButtonTitle,
                                         EditBlock rightButtonAction)
{
    CusAlertView *alert = makeEditAlert(CusAlertViewNib::ChangePassword, leftButtonTitle,
                                        std::move(leftButtonAction), rightButtonTitle, std::move(rightButtonAction));
    setTitle(alert, title);
    return shown(alert);
}

CusAlertView *displayAlertAddMember(const QString &title, const QString &leftButtonTitle,
                                    EditBlock leftButtonAction, const QString &rightButtonTitle,
                                    EditBlock rightButtonAction)
{
    CusAlertView *alert = makeEditAlert(CusAlertViewNib::TwoFields, leftButtonTitle, std::move(leftButtonAction),
                                        rightButtonTitle, std::move(rightButtonAction));
    setTitle(alert, title);
    return shown(alert);
}

} // namespace kxalertblocks
