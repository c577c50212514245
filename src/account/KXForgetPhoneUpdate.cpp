/*
 * Sets a new password for a phone number, using the number and verification code given to the
 * constructor. Two password rows feed passwordShouldChange, which judges every proposed edit and
 * keeps one flag per row; the confirm button is enabled from both flags together. confirmFunc then
 * compares the two entries, applies the password rule and sends the request, which ends either in
 * a return to the root screen or in an error with the button enabled again.
 */
#include "account/KXForgetPhoneUpdate.h"

#include "account/KXAccountRequests.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxstring.h"
#include "network/KXResponse.h"

#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

namespace {

const QString kForgetPhoneUpdateMismatch = QStringLiteral("两次输入密码不一致");
const QString kForgetPhoneUpdateBadPassword = QStringLiteral("请输入6~20位密码，数字或字母");

constexpr double kForgetPhoneUpdateTop = 15;
constexpr double kForgetPhoneUpdateRowHeight = 50;
constexpr double kForgetPhoneUpdateInset = 15;
constexpr double kForgetPhoneUpdateConfirmGap = 30;
constexpr double kForgetPhoneUpdateConfirmHeight = 44;
constexpr double kForgetPhoneUpdateFontSize = 15;
constexpr int kForgetPhoneUpdateMinLength = 6;

} // namespace

KXForgetPhoneUpdate::KXForgetPhoneUpdate(const QString &phone, const QString &code)
    : m_mobilePhone(phone), m_verifyCode(code)
{
}

KXForgetPhoneUpdate::~KXForgetPhoneUpdate() = default;

void KXForgetPhoneUpdate::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_firstTextField = addPasswordRow(kForgetPhoneUpdateTop, QStringLiteral("新密码（6-20位，由数字和字母构成）"), true);
    m_endTextField =
        addPasswordRow(kForgetPhoneUpdateTop + kForgetPhoneUpdateRowHeight, QStringLiteral("确认新密码"), false);

    const double width = ui::Screen::bounds().width();
    // Below both rows and a gap: 15 + 2 * 50 + 30 = 145.
    const double y = kForgetPhoneUpdateTop + 2 * kForgetPhoneUpdateRowHeight + kForgetPhoneUpdateConfirmGap;
    m_confirmBtn = new ui::Button(ui::Button::Type::Custom,
                                  ui::Rect(kForgetPhoneUpdateInset, y, width - 2 * kForgetPhoneUpdateInset,
                                           kForgetPhoneUpdateConfirmHeight));
    m_confirmBtn->setTitle(QStringLiteral("确定"), ui::ControlStateNormal);
    // Both fields start empty, so the button waits until passwordShouldChange finds enough
    // characters in each.
    m_confirmBtn->setEnabled(false);
    m_confirmBtn->addTarget(ui::TouchUpInside, this, [this] { confirmFunc(); });
    view()->addSubview(m_confirmBtn);
    // Runs after both rows and the button are built, since it colours all of them, including the
    // lists that addPasswordRow fills.
    fixColors();
}

// Builds one full-width row and returns its field, which sits inside the row's background. The
// background and the line are also put in lists so that fixColors can reach them later. With next
// true the return key moves on to the second field; otherwise it closes the keyboard.
ui::TextField *KXForgetPhoneUpdate::addPasswordRow(double y, const QString &placeholder, bool next)
{
    const double width = ui::Screen::bounds().width();
    auto *background = new ui::View(ui::Rect(0, y, width, kForgetPhoneUpdateRowHeight));
    view()->addSubview(background);
    m_textFieldBgs.append(background);
    auto *line = new ui::View(ui::Rect(0, kForgetPhoneUpdateRowHeight - 0.5, width, 0.5));
    background->addSubview(line);
    m_hardLines.append(line);

    // Half a point shorter than the row, so the field ends at 49.5, where the separator line
    // begins.
    auto *field = new ui::TextField(ui::Rect(kForgetPhoneUpdateInset, 0, width - 2 * kForgetPhoneUpdateInset,
                                             kForgetPhoneUpdateRowHeight - 0.5));
    field->setPlaceholder(placeholder);
    field->setFont(ui::Font::systemFont(kForgetPhoneUpdateFontSize));
    field->setSecureTextEntry(true);
    field->setBackgroundColor(Qt::transparent);
    field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    field->setReturnKeyType(next ? ui::ReturnKeyType::Next : ui::ReturnKeyType::Done);
    field->setShouldChangeCharacters(this, [this, field](ui::TextRange range, const QString &replacement) {
        return passwordShouldChange(field, range.length, replacement);
    });
    field->setShouldReturn(this, [this, field] {
        // m_endTextField is read when the key is pressed, not when this handler is made: while the
        // first row is being built, the second field does not exist yet.
        if (field->returnKeyType() == ui::ReturnKeyType::Next)
            m_endTextField->becomeFirstResponder();
        else
            hideTextKeyBoard();
        return false;
    });
    background->addSubview(field);
    return field;
}

// Decides whether an edit may happen and updates the button for the text that would result. The
// field still holds the old text here, so the new length has to be worked out from the edit.
bool KXForgetPhoneUpdate::passwordShouldChange(ui::TextField *field, int length, const QString &replacement)
{
    const int current = int(field->text().size());
    // Only a full field refuses more: a longer pasted text stays and is
    // refused on confirming, as the password rule says.
    if (current == MaxPasswordLength && !replacement.isEmpty())
        return false;
    // Old length, less the characters replaced, plus those inserted. Deleting one of 6 gives 6 - 1
    // + 0 = 5, below the minimum of 6, so that row's flag drops and the button is disabled; typing
    // a sixth gives 5 - 0 + 1 = 6 and sets it.
    const bool enough = current - length + int(replacement.size()) >= kForgetPhoneUpdateMinLength;
    if (field == m_firstTextField)
        m_newCodeEnable = enough;
    else
        m_ensureCodeEnable = enough;
    m_confirmBtn->setEnabled(m_newCodeEnable && m_ensureCodeEnable);
    return true;
}

void KXForgetPhoneUpdate::hideTextKeyBoard()
{
    m_firstTextField->resignFirstResponder();
    m_endTextField->resignFirstResponder();
}

void KXForgetPhoneUpdate::confirmFunc()
{
    hideTextKeyBoard();
    // The comparison comes first, so the rule below needs to test only one field: by then both
    // hold the same text.
    if (m_firstTextField->text() != m_endTextField->text()) {
        ui::Toast::showInfo(kForgetPhoneUpdateMismatch);
        return;
    }
    // The button's flags count characters only; what the password may consist of is checked here.
    if (!kxstring::isPassword(m_endTextField->text())) {
        ui::Toast::showInfo(kForgetPhoneUpdateBadPassword);
        return;
    }
    // Disabled once the request is about to go out. The two refusals above return earlier and
    // leave the button usable.
    m_confirmBtn->setEnabled(false);
    ui::Toast::show();
    // The answer may arrive after this screen has been destroyed; the QPointer is null then, and
    // the callbacks skip the screen.
    QPointer<KXForgetPhoneUpdate> self(this);
    KXAccountRequests::userResetpswbycodeWithPhone(
        m_mobilePhone, m_verifyCode, m_firstTextField->text(),
        [self](const KXResponse &, int) {
            // Outside the check on self, so the spinner goes even when the screen no longer
            // exists.
            ui::Toast::dismiss();
            if (self && self->navigationController())
                self->navigationController()->popToRootViewControllerAnimated(true);
        },
        [self](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            // The user stays here with both entries kept and can send again with the same code.
            if (self)
                self->m_confirmBtn->setEnabled(true);
        });
}

void KXForgetPhoneUpdate::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // Before loading there are no controls to colour, and fixColors would dereference null fields;
    // viewDidLoad applies the colours itself.
    if (isViewLoaded())
        fixColors();
}

void KXForgetPhoneUpdate::fixColors()
{
    kxconfig::setConfigStyle(m_confirmBtn, QStringLiteral("BT1"));
    kxconfig::setConfigDText(m_confirmBtn, QStringLiteral("T4"));
    // data() yields plain pointers for the list, and both fields must exist because each is
    // dereferenced in the loop.
    for (ui::TextField *field : {m_firstTextField.data(), m_endTextField.data()}) {
        kxconfig::setConfigText(field, QStringLiteral("T3"));
        field->setPlaceholderColor(KXAppEngine::colorForColorKey(QStringLiteral("T2")));
    }
    for (ui::View *background : m_textFieldBgs)
        kxconfig::setConfigBackground(background, QStringLiteral("B2"));
    for (ui::View *line : m_hardLines)
        kxconfig::setConfigBackground(line, QStringLiteral("L3"));
}
