/*
 * Verifies a phone number by a texted code for four purposes, chosen by m_type at construction:
 * password recovery, binding, completing a social account and registration. The type decides the
 * title, the visible buttons, the request that asks for the code and the one that checks it. The
 * path runs from sendRequest through codeRequestSucceeded, which starts the countdown and notes
 * what the server knows of the number, to nextPage and goNext, or to onBind when binding. From
 * there the screen pushes the next step, or offers an existing account and closes the whole login
 * dialog.
 */
#include "account/KXForgetPassPhone.h"

#include "account/KXAccountRequests.h"
#include "account/KXForgetPhoneUpdate.h"
#include "account/KXLoginVC.h"
#include "account/KXThirdLoginVC.h"
#include "account/KXUser.h"
#include "account/UserLoginView.h"

#include "core/KXNamedScreen.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXIMManagerProtocol.h"
#include "core/KXShareManagerProtocol.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxstring.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QTimer>
#include <QUrl>

namespace {

// The agreement opens in the in-application browser, made by its class name
// (nothing opens where the web engine is not built).
const QString kForgetPassPhoneBrowserClass = QStringLiteral("WebVC");

// Runs during static initialisation; the recovery choice screen creates this class by this name.
[[maybe_unused]] const bool kForgetPassPhoneRegistered =
    fnd::ClassRegistry::registerClass<KXForgetPassPhone, ui::ViewController>(QStringLiteral("KXForgetPassPhone"));

// Indexed directly by the verify type, so the order must follow the numeric values of the
// enumeration.
const QStringList kForgetPassPhoneTitles = {QStringLiteral("忘记密码"), QStringLiteral("绑定手机"),
                                            QStringLiteral("验证手机"), QStringLiteral("注册")};
const QString kForgetPassPhoneInvalidPhone = QStringLiteral("请输入有效手机号");
const QString kForgetPassPhoneBindInvalidPhone = QStringLiteral("手机号码输入有误");
const QString kForgetPassPhoneBadCode = QStringLiteral("验证码填写错误，请重新填写");
const QString kForgetPassPhoneNoCode = QStringLiteral("请获取验证码");
const QString kForgetPassPhoneWrongCode = QStringLiteral("请输入有效验证码");
const QString kForgetPassPhoneCodeSent = QStringLiteral("验证码已发送,请注意查收");
const QString kForgetPassPhoneAgreementPath = QStringLiteral("/help/eula.html");

// Rows are 50 points with their strong line on the last half point; the
// code row sits right under the phone row.
constexpr double kForgetPassPhoneTop = 15;
constexpr double kForgetPassPhoneRowHeight = 50;
constexpr double kForgetPassPhoneHardLineY = 49.5;
constexpr double kForgetPassPhoneInset = 15;
constexpr double kForgetPassPhoneHeadWidth = 45;
constexpr double kForgetPassPhoneCodeButtonWidth = 100;
constexpr double kForgetPassPhoneCodeButtonHeight = 32;
constexpr double kForgetPassPhoneConfirmGap = 30;
constexpr double kForgetPassPhoneConfirmHeight = 44;
constexpr double kForgetPassPhoneHintGap = 15;
constexpr double kForgetPassPhoneHintHeight = 20;
constexpr double kForgetPassPhoneFontSize = 15;
constexpr double kForgetPassPhoneHintFontSize = 12;
// Each limit is used twice in phoneShouldChange: as the length at which a field counts as filled
// and as the longest text it accepts.
constexpr int kForgetPassPhoneMaxPhone = 11;
constexpr int kForgetPassPhoneMaxCode = 6;

const ui::ControlStates kForgetPassPhoneNormal = ui::ControlStateNormal;
const ui::ControlStates kForgetPassPhoneDisabled = ui::ControlStateDisabled;

void recordForgetPassPhoneEvent(const QString &name) { analytics::AnalyticsClient::shared().event(name); }

// A reply without "data" counts as false, as does a "data" that is itself a dictionary, because
// such a variant does not convert to true.
bool replyDataIsTrue(const KXResponse &response) { return response.map().value("data").toBool(); }

bool replyIsDictionary(const KXResponse &response)
{
    return response.isRecord() || response.object().typeId() == QMetaType::QVariantMap;
}

// The result blocks of the login screens in the navigation, bottom first.
QList<KXLoginResultBlock> loginResultsIn(const ui::NavigationController *navigation)
{
    // Login screens without a result block are skipped, and no navigation gives an empty list, so
    // callers can invoke each entry directly.
    QList<KXLoginResultBlock> results;
    if (!navigation)
        return results;
    for (ui::ViewController *screen : navigation->viewControllers()) {
        if (auto *login = dynamic_cast<KXLoginVC *>(screen); login && login->result())
            results.append(login->result());
    }
    return results;
}

ui::View *forgetPassPhoneLine(ui::View *parent, const ui::Rect &frame)
{
    auto *line = new ui::View(frame);
    parent->addSubview(line);
    return line;
}

} // namespace

KXForgetPassPhone::KXForgetPassPhone(KXPhoneVerifyType type) : m_type(type) {}

KXForgetPassPhone::~KXForgetPassPhone() = default;

void KXForgetPassPhone::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kForgetPassPhoneTitles.value(m_type));
    // The order matters: buildButtons puts the code button into the second row and measures from
    // that row's frame, applyMode hides buttons that must exist by then, and fixColors touches
    // every control.
    buildRows();
    buildButtons();
    applyMode();
    fixColors();
}

void KXForgetPassPhone::buildRows()
{
    const double width = ui::Screen::bounds().width();
    // Row 0 starts at 15 and row 1 at 15 + 50 = 65. Both are appended in order, so index 0 is the
    // phone row and index 1 the code row everywhere below.
    for (int row = 0; row < 2; ++row) {
        auto *background = new ui::View(
            ui::Rect(0, kForgetPassPhoneTop + row * kForgetPassPhoneRowHeight, width, kForgetPassPhoneRowHeight));
        view()->addSubview(background);
        m_textBgs.append(background);
        m_hardLines.append(forgetPassPhoneLine(background, ui::Rect(0, kForgetPassPhoneHardLineY, width, 0.5)));
    }
    m_phoneBg = m_textBgs.at(0);
    m_phoneBg->setCornerRadius(2);
    m_phoneBg->setBorderWidth(1);

    m_phoneHead = new ui::Label(ui::Rect(kForgetPassPhoneInset, 0, kForgetPassPhoneHeadWidth, kForgetPassPhoneHardLineY));
    m_phoneHead->setText(QStringLiteral("+86"));
    m_phoneHead->setFont(ui::Font::systemFont(kForgetPassPhoneFontSize));
    m_phoneBg->addSubview(m_phoneHead);
    m_lightLines.append(forgetPassPhoneLine(
        m_phoneBg, ui::Rect(kForgetPassPhoneInset + kForgetPassPhoneHeadWidth, 12, 0.5, kForgetPassPhoneRowHeight - 24)));

    // The field starts at 15 + 45 + 15 = 75, past the country code and the thin divider; on a
    // screen 320 wide it is 320 - 75 - 15 = 230 wide.
    const double fieldX = kForgetPassPhoneInset * 2 + kForgetPassPhoneHeadWidth;
    m_phoneTerxt = new ui::TextField(ui::Rect(fieldX, 0, width - fieldX - kForgetPassPhoneInset, kForgetPassPhoneHardLineY));
    m_phoneTerxt->setPlaceholder(QStringLiteral("手机号码"));
    m_phoneTerxt->setKeyboardType(ui::KeyboardType::NumberPad);
    m_phoneTerxt->setReturnKeyType(ui::ReturnKeyType::Next);
    m_phoneBg->addSubview(m_phoneTerxt);

    // Three insets are taken off: left edge, gap and right edge. At 320 wide the field is 320 - 45
    // - 100 = 175, ending at 190, and the code button begins at 205.
    const double codeWidth = width - kForgetPassPhoneInset * 3 - kForgetPassPhoneCodeButtonWidth;
    m_identifyMsgText = new ui::TextField(ui::Rect(kForgetPassPhoneInset, 0, codeWidth, kForgetPassPhoneHardLineY));
    m_identifyMsgText->setPlaceholder(QStringLiteral("验证码"));
    m_identifyMsgText->setKeyboardType(ui::KeyboardType::NumberPad);
    m_identifyMsgText->setReturnKeyType(ui::ReturnKeyType::Done);
    m_textBgs.at(1)->addSubview(m_identifyMsgText);

    for (ui::TextField *field : {m_phoneTerxt.data(), m_identifyMsgText.data()}) {
        field->setFont(ui::Font::systemFont(kForgetPassPhoneFontSize));
        field->setBackgroundColor(Qt::transparent);
        field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
        // Both fields share one handler, and the captured field tells it which flag and limit
        // apply.
        field->setShouldChangeCharacters(this, [this, field](ui::TextRange range, const QString &replacement) {
            return phoneShouldChange(field, range.location, range.length, replacement);
        });
        // The clear button empties a field without asking; the flags keep
        // their values until the next edit, only the buttons follow.
        field->setDidChange(this, [this, field] {
            if (!field->text().isEmpty())
                return;
            // An empty code field does not block asking for a code, so only the phone field
            // switches that button off.
            if (field == m_phoneTerxt)
                m_sendIdentify->setEnabled(false);
            // Confirming needs both fields, so emptying either one is enough to disable it.
            m_confirmBtn->setEnabled(false);
        });
        field->setShouldReturn(this, [this, field] {
            // The return key type set above doubles as the field's role: Next leads from the phone
            // to the code, Done ends the input.
            if (field->returnKeyType() == ui::ReturnKeyType::Next)
                m_identifyMsgText->becomeFirstResponder();
            else
                hideTextKeyBoard();
            return false;
        });
    }
}

void KXForgetPassPhone::buildButtons()
{
    const double width = ui::Screen::bounds().width();
    m_sendIdentify = new ui::Button(ui::Button::Type::Custom,
                                    ui::Rect(width - kForgetPassPhoneInset - kForgetPassPhoneCodeButtonWidth,
                                             (kForgetPassPhoneRowHeight - kForgetPassPhoneCodeButtonHeight) / 2,
                                             kForgetPassPhoneCodeButtonWidth, kForgetPassPhoneCodeButtonHeight));
    m_sendIdentify->setTitle(CodeButtonTitle, kForgetPassPhoneNormal);
    // The title is kept per state because the countdown rewrites the disabled one; both start out
    // with the same text.
    m_sendIdentify->setTitle(CodeButtonTitle, kForgetPassPhoneDisabled);
    m_sendIdentify->titleLabel()->setFont(ui::Font::systemFont(kForgetPassPhoneHintFontSize + 2));
    m_sendIdentify->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    m_sendIdentify->setEnabled(false);
    m_sendIdentify->addTarget(ui::TouchUpInside, this, [this] { sendRequest(); });
    m_textBgs.at(1)->addSubview(m_sendIdentify);

    // The second row ends at 65 + 50 = 115, so the button starts at 145 and the hint line at 145 +
    // 44 + 15 = 204.
    const double confirmY = m_textBgs.at(1)->frame().maxY() + kForgetPassPhoneConfirmGap;
    m_confirmBtn = new ui::Button(ui::Button::Type::Custom,
                                  ui::Rect(kForgetPassPhoneInset, confirmY, width - kForgetPassPhoneInset * 2,
                                           kForgetPassPhoneConfirmHeight));
    m_confirmBtn->setTitle(m_type == KXPhoneVerifyTypeForgetPassword ? QStringLiteral("下一步") : QStringLiteral("确定"),
                           kForgetPassPhoneNormal);
    m_confirmBtn->setEnabled(false);
    m_confirmBtn->addTarget(ui::TouchUpInside, this, [this] { nextPage(); });
    view()->addSubview(m_confirmBtn);

    const double hintY = m_confirmBtn->frame().maxY() + kForgetPassPhoneHintGap;
    // The right-aligned text ends exactly where the agreement button starts, at half the width
    // plus 10, so the two read as one sentence.
    m_hintLbl = new ui::Label(ui::Rect(0, hintY, width / 2 + 10, kForgetPassPhoneHintHeight));
    m_hintLbl->setText(QStringLiteral("注册即表示同意"));
    m_hintLbl->setTextAlignment(ui::TextAlignment::Right);
    m_hintLbl->setFont(ui::Font::systemFont(kForgetPassPhoneHintFontSize));
    view()->addSubview(m_hintLbl);
    m_hintBtn = new ui::Button(ui::Button::Type::Custom, ui::Rect(width / 2 + 10, hintY, 60, kForgetPassPhoneHintHeight));
    m_hintBtn->setTitle(AgreementTitle, kForgetPassPhoneNormal);
    m_hintBtn->titleLabel()->setFont(ui::Font::systemFont(kForgetPassPhoneHintFontSize));
    m_hintBtn->addTarget(ui::TouchUpInside, this, [this] { argumentsFunc(); });
    view()->addSubview(m_hintBtn);
}

void KXForgetPassPhone::applyMode()
{
    const bool binding = m_type == KXPhoneVerifyTypeBindPhone;
    // When binding, the action sits in the navigation bar instead. The button is hidden but still
    // made, so the input handlers can set its state in every mode.
    m_confirmBtn->setHidden(binding);
    // Only the two modes that can end in a new account show the agreement.
    const bool hint = m_type == KXPhoneVerifyTypeThirdPhone || m_type == KXPhoneVerifyTypeRegist;
    m_hintLbl->setHidden(!hint);
    m_hintBtn->setHidden(!hint);
    if (binding)
        navigationItem()->setRightBarButtonItems(
            kxleftbarbuttonitem::leftRightBTNsWithName(QStringLiteral("绑定"), this, [this] { onBind(); }));
}

void KXForgetPassPhone::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Binding closes the whole dialog with a cancel item, while the other modes go back one screen
    // through onBack, which also does the clean-up for a social account.
    if (m_type == KXPhoneVerifyTypeBindPhone)
        navigationItem()->setLeftBarButtonItems(
            kxleftbarbuttonitem::leftRightBTNsWithName(QStringLiteral("取消"), this, [this] { leftBtnClick(); }));
    else
        navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
            kxleftbarbuttonitem::BackImage, kxleftbarbuttonitem::BackHighlightImage, kxleftbarbuttonitem::DefaultWidth,
            this, [this] { onBack(); }));
}

void KXForgetPassPhone::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The controls are created in viewDidLoad, so an earlier theme change has nothing to colour.
    if (isViewLoaded())
        fixColors();
}

void KXForgetPassPhone::fixColors()
{
    // The disabled text gets its colour as well, since the code button spends the countdown in
    // that state.
    for (ui::Button *button : {m_confirmBtn.data(), m_sendIdentify.data()}) {
        kxconfig::setConfigStyle(button, QStringLiteral("BT1"));
        kxconfig::setConfigNText(button, QStringLiteral("T4"));
        kxconfig::setConfigDText(button, QStringLiteral("T4"));
    }
    m_phoneBg->setBorderColor(KXAppEngine::colorForColorKey(QStringLiteral("L2")));
    for (ui::TextField *field : {m_phoneTerxt.data(), m_identifyMsgText.data()}) {
        kxconfig::setConfigText(field, QStringLiteral("T3"));
        field->setPlaceholderColor(KXAppEngine::colorForColorKey(QStringLiteral("T2")));
    }
    kxconfig::setConfigText(m_phoneHead, QStringLiteral("T3"));
    kxconfig::setConfigText(m_hintLbl, QStringLiteral("T2"));
    kxconfig::setConfigNText(m_hintBtn, QStringLiteral("T5"));
    for (ui::View *background : m_textBgs)
        kxconfig::setConfigBackground(background, QStringLiteral("B2"));
    for (ui::View *line : m_lightLines)
        kxconfig::setConfigBackground(line, QStringLiteral("L3"));
    for (ui::View *line : m_hardLines) {
        kxconfig::setConfigBackground(line, QStringLiteral("L2"));
        // Each pass also puts the line back at 49.5, so with its height of 0.5 it ends on the
        // row's lower edge at 50.
        ui::Rect frame = line->frame();
        frame.origin.y = kForgetPassPhoneHardLineY;
        line->setFrame(frame);
    }
}

// ---- input ---------------------------------------------------------------------------

bool KXForgetPassPhone::phoneShouldChange(ui::TextField *field, int location, int length, const QString &replacement)
{
    const QString text = field->text();
    // The length the field would have if the edit were accepted: 10 digits, nothing selected and
    // one typed give 10 - 0 + 1 = 11.
    const int newLength = int(text.size()) - length + int(replacement.size());
    bool allowed = true;
    if (field == m_phoneTerxt) {
        // Tested with "at least", not "equal": when a twelfth digit is typed, newLength is 12 and
        // the edit is refused, but the eleven digits stay and the phone must still count as
        // filled.
        m_inputtedPhone = newLength >= kForgetPassPhoneMaxPhone;
        // A full number is not enough while a countdown runs; m_sendState keeps the button off
        // until countdownTick clears it.
        m_sendIdentify->setEnabled(m_inputtedPhone && !m_sendState);
        allowed = newLength <= kForgetPassPhoneMaxPhone;
    } else {
        // The same scheme with 6: the sixth digit sets the flag, and a typed seventh is refused
        // without clearing it.
        m_inputtedVerCode = newLength >= kForgetPassPhoneMaxCode;
        allowed = newLength <= kForgetPassPhoneMaxCode;
    }
    Q_UNUSED(location);
    updateConfirmButton();
    return allowed;
}

// Works from the two flags and not from the fields, because it is called before the pending edit
// has reached the text.
void KXForgetPassPhone::updateConfirmButton() { m_confirmBtn->setEnabled(m_inputtedPhone && m_inputtedVerCode); }

void KXForgetPassPhone::hideTextKeyBoard()
{
    m_phoneTerxt->resignFirstResponder();
    m_identifyMsgText->resignFirstResponder();
}

// ---- the code ------------------------------------------------------------------------

void KXForgetPassPhone::sendRequest()
{
    // The number is checked for its form here, since the button's state depends only on length and
    // on the countdown.
    hideTextKeyBoard();
    if (!kxstring::isValidateMobile(m_phoneTerxt->text())) {
        ui::Toast::showInfo(kForgetPassPhoneInvalidPhone);
        return;
    }
    if (m_type == KXPhoneVerifyTypeThirdPhone || m_type == KXPhoneVerifyTypeRegist)
        recordForgetPassPhoneEvent(QStringLiteral("register_getVerify"));
    // Shown before the request starts, because a logged-out bind reports failure without sending
    // anything; the error toast then has to come after this one.
    ui::Toast::show();
    Phonerequest();
}

void KXForgetPassPhone::Phonerequest()
{
    // The reply can arrive after the screen has gone. The weak pointer turns a late success into
    // nothing, while the failure block needs no screen at all.
    QPointer<KXForgetPassPhone> self(this);
    const KXSuccess success = [self](const KXResponse &response, int) {
        if (self)
            self->codeRequestSucceeded(response);
    };
    const KXFailure failure = [](const fnd::Error &error, int) { showFailure(error); };
    const QString phone = m_phoneTerxt->text();
    // Each purpose has its own server action. Their replies all go through codeRequestSucceeded,
    // which reads the extra keys only in the modes that use them.
    switch (m_type) {
    case KXPhoneVerifyTypeForgetPassword:
        KXAccountRequests::userFindmypswWithPhone(phone, success, failure);
        break;
    case KXPhoneVerifyTypeBindPhone:
        KXAccountRequests::userGetbindphonecodeWithPhone(phone, success, failure);
        break;
    case KXPhoneVerifyTypeThirdPhone:
        KXAccountRequests::userGetThirdregistcodeWithPhone(phone, success, failure);
        break;
    case KXPhoneVerifyTypeRegist:
        KXAccountRequests::userGetregistcodeWithPhone(phone, success, failure);
        break;
    }
}

void KXForgetPassPhone::codeRequestSucceeded(const KXResponse &response)
{
    ui::Toast::showSuccess(kForgetPassPhoneCodeSent);
    // The two flags have different lives: m_sendState blocks a new request until the countdown
    // ends, whereas m_getCode lets nextPage proceed and stays set until forgetBoundAccount clears
    // it.
    m_sendState = true;
    m_getCode = true;
    ButtonStatusChange();
    // Leaves only after the countdown has started, as the code has been requested whatever the
    // shape of the reply.
    if (!replyIsDictionary(response))
        return;
    const QVariantMap reply = response.map();
    // Decides in goNext between logging in and registering. A reply without the key gives false,
    // which means registering.
    if (m_type == KXPhoneVerifyTypeRegist)
        m_canLogin = reply.value("can_login").toBool();
    if (m_type == KXPhoneVerifyTypeThirdPhone || m_type == KXPhoneVerifyTypeRegist) {
        // The server answers an empty record for a number without an account.
        const QVariant bound = reply.value("user_simply_info_of_phone");
        // m_localThird is filled only with an actual account, because verifyThirdPhone takes its
        // mere presence as the sign that there is one to offer.
        if (!KXCommons::judgeNil(bound))
            m_localThird = bound.toMap();
    }
}

void KXForgetPassPhone::ButtonStatusChange()
{
    m_timeout = CountdownSeconds;
    // A timer left from an earlier request is removed first, so two countdowns never lower the
    // same counter. Deleting null on the first request does nothing.
    delete m_timer;
    m_timer = new fnd::Timer(this);
    m_timer->start(1000, true, [this] { countdownTick(); });
    // Runs the first tick without waiting a second, so the button is disabled and shows its number
    // at once. That tick already subtracts one, so the first number is CountdownSeconds - 1.
    m_timer->fire();
}

void KXForgetPassPhone::countdownTick()
{
    // The last number shown is 1: a tick that finds 2 lowers it to 1 and displays it, and the next
    // one finds 1 and ends the countdown here.
    if (m_timeout <= 1) {
        // Cleared so that phoneShouldChange may again enable the button on later edits.
        m_sendState = false;
        m_timer->stop();
        // The button returns without a look at the phone field; sendRequest checks the number when
        // it is tapped.
        m_sendIdentify->setEnabled(true);
        m_sendIdentify->setTitle(CodeButtonTitle, kForgetPassPhoneNormal);
        m_sendIdentify->setTitle(CodeButtonTitle, kForgetPassPhoneDisabled);
        m_sendIdentify->setUserInteractionEnabled(true);
        return;
    }
    --m_timeout;
    // A screen that has left its navigation holds the timer no longer.
    if (!navigationController())
        m_timer->stop();
    // Written to the disabled title only, so the number is visible just while the button is off,
    // and the normal title needs no repair afterwards.
    m_sendIdentify->setTitle(CountdownFormat.arg(m_timeout), kForgetPassPhoneDisabled);
    m_sendIdentify->setEnabled(false);
}

// ---- confirming ----------------------------------------------------------------------

void KXForgetPassPhone::nextPage()
{
    hideTextKeyBoard();
    // The checks go from the phone to the form of the code to whether a code was requested, and
    // the first that fails gives the message. Nothing is sent until all three pass.
    if (!kxstring::isValidateMobile(m_phoneTerxt->text())) {
        ui::Toast::showInfo(kForgetPassPhoneInvalidPhone);
        return;
    }
    if (!kxstring::isVerifyCode(m_identifyMsgText->text())) {
        ui::Toast::showInfo(kForgetPassPhoneBadCode);
        return;
    }
    // Six digits typed without a successful code request stop here.
    if (!m_getCode) {
        ui::Toast::showInfo(kForgetPassPhoneNoCode);
        return;
    }
    recordForgetPassPhoneEvent(QStringLiteral("register_register"));
    goNext();
}

void KXForgetPassPhone::goNext()
{
    switch (m_type) {
    case KXPhoneVerifyTypeForgetPassword:
        verifyForgetPassword();
        break;
    case KXPhoneVerifyTypeThirdPhone:
        verifyThirdPhone();
        break;
    case KXPhoneVerifyTypeRegist:
        // The answer to the code request has already told whether the number can log in: if so the
        // code is used to log in, otherwise it is verified and a new account is completed.
        if (m_canLogin)
            codeLogin();
        else
            verifyRegist();
        break;
    // Nothing to do: in this mode the confirm button is hidden and onBind, called from the
    // navigation bar, sends the code.
    case KXPhoneVerifyTypeBindPhone:
        break;
    }
}

void KXForgetPassPhone::verifyForgetPassword()
{
    ui::Toast::show();
    QPointer<KXForgetPassPhone> self(this);
    // Phone and code are copied before sending, so the next screen receives exactly the pair the
    // server accepted, even if the fields are edited while the reply is under way.
    const QString phone = m_phoneTerxt->text();
    const QString code = m_identifyMsgText->text();
    KXAccountRequests::userVerifyfindpwdcodeWith(
        phone, code,
        [self, phone, code](const KXResponse &response, int) {
            // A wrong code is no failure of the request: it arrives as a success whose data is not
            // true, so it needs a message of its own.
            if (!replyDataIsTrue(response)) {
                ui::Toast::showInfo(kForgetPassPhoneWrongCode);
                return;
            }
            ui::Toast::dismiss();
            // Both can be gone when the reply arrives: the screen itself, or its navigation if the
            // user has left.
            if (self && self->navigationController())
                self->navigationController()->pushViewController(new KXForgetPhoneUpdate(phone, code), true);
        },
        [](const fnd::Error &error, int) { showFailure(error); });
}

void KXForgetPassPhone::verifyThirdPhone()
{
    ui::Toast::show();
    QPointer<KXForgetPassPhone> self(this);
    KXAccountRequests::userVerifyThirdcodeWith(
        m_phoneTerxt->text(), m_identifyMsgText->text(),
        [self](const KXResponse &response, int) {
            if (!replyDataIsTrue(response)) {
                ui::Toast::showInfo(kForgetPassPhoneWrongCode);
                return;
            }
            ui::Toast::dismiss();
            if (!self)
                return;
            // The code is right; now the earlier reply decides. A number that has an account leads
            // to the offer to use it, and any other goes on to complete the social account held in
            // m_thirdInfo.
            if (self->m_localThird)
                self->thirdLogin();
            else
                self->pushCompletion(self->m_thirdInfo, true);
        },
        [](const fnd::Error &error, int) { showFailure(error); });
}

void KXForgetPassPhone::verifyRegist()
{
    ui::Toast::show();
    QPointer<KXForgetPassPhone> self(this);
    KXAccountRequests::userVerifyRegistcodeWith(
        m_phoneTerxt->text(), m_identifyMsgText->text(),
        [self](const KXResponse &response, int) {
            if (!replyIsDictionary(response))
                return;
            ui::Toast::dismiss();
            // A dictionary with false data means the code was refused. With true data the
            // completion opens without account information, as this registration does not come
            // from a social platform.
            if (!replyDataIsTrue(response))
                ui::Toast::showInfo(kForgetPassPhoneWrongCode);
            else if (self)
                self->pushCompletion(std::nullopt, false);
        },
        [](const fnd::Error &error, int) { showFailure(error); });
}

void KXForgetPassPhone::codeLogin()
{
    ui::Toast::show();
    QPointer<KXForgetPassPhone> self(this);
    KXAccountRequests::usersService_codeLogin(
        m_identifyMsgText->text(), m_phoneTerxt->text(), QString(),
        [self](const KXResponse &response, int) {
            ui::Toast::dismiss();
            const QVariant data = response.map().value("data");
            // Here the data is the account itself and not a truth value, so anything but a
            // dictionary ends the attempt.
            if (!self || data.typeId() != QMetaType::QVariantMap)
                return;
            // The server has already accepted the login, but the user is asked first whether the
            // account is theirs. Until they agree, nothing is written to KXUser.
            self->offerBoundAccount(
                data.toMap(),
                [self, data] {
                    ui::Toast::dismiss();
                    recordForgetPassPhoneEvent(QStringLiteral("register_myAccount_login"));
                    // The account is stored even when the screen has gone in the meantime; only
                    // the dismissal depends on it.
                    KXUser::setUserInfo(data);
                    // Puts the dismissal off to the next turn of the event loop, after this
                    // callback has returned. With the screen as context, the call is dropped if
                    // the screen is destroyed first.
                    if (self)
                        QTimer::singleShot(0, self, [self] { self->delayDismiss(); });
                },
                [self] {
                    ui::Toast::dismiss();
                    // Passes true because m_canLogin is what led here; left set, it would send the
                    // next confirmation into codeLogin again.
                    if (self)
                        self->forgetBoundAccount(true);
                });
        },
        [](const fnd::Error &error, int) { showFailure(error); });
}

void KXForgetPassPhone::thirdLogin()
{
    QPointer<KXForgetPassPhone> self(this);
    offerBoundAccount(
        *m_localThird,
        [self] {
            if (self)
                self->tieAndLoginThird();
        },
        [self] {
            ui::Toast::dismiss();
            // Passes false since m_canLogin is set in registration mode only and plays no part for
            // a social account.
            if (self)
                self->forgetBoundAccount(false);
        });
}

void KXForgetPassPhone::tieAndLoginThird()
{
    recordForgetPassPhoneEvent(QStringLiteral("register_myAccount_login"));
    ui::Toast::show();
    QPointer<KXForgetPassPhone> self(this);
    // One copy serves both requests, so the dictionary that is tied to the phone is the same one
    // that logs in afterwards, even if the screen is gone by then.
    const QVariantMap third = m_thirdInfo;
    // Failures of either request end quietly: the toast goes and no message appears.
    const KXFailure onlyDismiss = [](const fnd::Error &, int) { ui::Toast::dismiss(); };
    KXAccountRequests::usersService_RegistThirdPartWithcode(
        m_identifyMsgText->text(), m_phoneTerxt->text(), third, QString(),
        [self, third, onlyDismiss](const KXResponse &tie, int) {
            if (!replyIsDictionary(tie) || !replyDataIsTrue(tie)) {
                ui::Toast::dismiss();
                return;
            }
            // Sent only after the tie has been confirmed with true data, because this login relies
            // on the platform account already belonging to the phone's user.
            KXAccountRequests::usersService_thirdPartLogin(
                third, QString(),
                [self](const KXResponse &login, int) {
                    ui::Toast::dismiss();
                    if (!replyIsDictionary(login))
                        return;
                    // The user information is stored before the messaging login is checked, so
                    // that the check comes with the new user in place.
                    KXUser::setUserInfo(login.map().value("data"));
                    if (const auto im = KXAppEngine::imManager())
                        im->checkIMLogin();
                    if (self)
                        QTimer::singleShot(0, self, [self] { self->delayDismiss(); });
                },
                onlyDismiss);
        },
        onlyDismiss);
}

void KXForgetPassPhone::forgetBoundAccount(bool dropCanLogin)
{
    // Returns the form to its start after the user declined the account: the fields are emptied,
    // and clearing m_getCode makes nextPage insist on a new code for the next number.
    m_phoneTerxt->setText(QString());
    m_identifyMsgText->setText(QString());
    m_localThird.reset();
    if (dropCanLogin)
        m_canLogin = false;
    m_getCode = false;
}

void KXForgetPassPhone::offerBoundAccount(const QVariantMap &account, std::function<void()> login,
                                          std::function<void()> change)
{
    // The two orders differ: the titles go in with the refusal first, the callbacks with the login
    // first. Swapping either pair would attach an action to the wrong answer.
    UserLoginView::showLoginViewWithData(account, NotMyAccountTitle, MyAccountTitle, std::move(login),
                                         std::move(change));
}

void KXForgetPassPhone::pushCompletion(const std::optional<QVariantMap> &info, bool social)
{
    auto *completion = new KXThirdLoginVC(true, info, social);
    completion->setPhoneNum(m_phoneTerxt->text());
    completion->setAuthCode(m_identifyMsgText->text());
    // The completion screen reports to whoever asked for the login.
    const QList<KXLoginResultBlock> results = loginResultsIn(navigationController());
    // The list runs from the bottom of the navigation upwards, so the last entry belongs to the
    // login screen nearest to this one. delayDismiss, in contrast, calls all of them.
    if (!results.isEmpty())
        completion->setResult(results.last());
    if (navigationController())
        navigationController()->pushViewController(completion, true);
}

void KXForgetPassPhone::delayDismiss()
{
    // Once the screen has left its navigation there is no dialog to close, and no result is
    // reported.
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // Taken before the dialog goes: its screens go with it.
    const QList<KXLoginResultBlock> results = loginResultsIn(navigation);
    // The list is captured by value and called after the dismissal, so the blocks stay valid when
    // the screens that held them are destroyed.
    navigation->dismissViewControllerAnimated(true, [results] {
        for (const KXLoginResultBlock &result : results)
            result(true);
    });
}

// ---- binding and leaving -------------------------------------------------------------

void KXForgetPassPhone::onBind()
{
    // Takes the place of nextPage when binding, with its own message for a bad number. The request
    // adds the current user's id and token; without a login it fails at once and the error is
    // shown.
    hideTextKeyBoard();
    if (!kxstring::isValidateMobile(m_phoneTerxt->text())) {
        ui::Toast::showInfo(kForgetPassPhoneBindInvalidPhone);
        return;
    }
    if (!kxstring::isVerifyCode(m_identifyMsgText->text())) {
        ui::Toast::showInfo(kForgetPassPhoneBadCode);
        return;
    }
    ui::Toast::show();
    QPointer<KXForgetPassPhone> self(this);
    KXAccountRequests::userBindphoneWithPhone(
        m_phoneTerxt->text(), m_identifyMsgText->text(),
        [self](const KXResponse &, int) {
            ui::Toast::dismiss();
            if (self)
                self->dismissViewControllerAnimated(true);
            // Stands outside the check on the screen: the binding has succeeded on the server, so
            // the main navigation returns to its root even if this screen has already closed. It
            // does so without animation.
            if (ui::NavigationController *main = KXAppEngine::shareEngine().navigationController())
                main->popToRootViewControllerAnimated(false);
        },
        [](const fnd::Error &error, int) { showFailure(error); });
}

void KXForgetPassPhone::onBack()
{
    recordForgetPassPhoneEvent(QStringLiteral("register_codeVerifyCancel"));
    // Leaving this step abandons the social login, so the authorisation held by the share manager
    // is cleared; the other modes have none to drop.
    if (m_type == KXPhoneVerifyTypeThirdPhone) {
        if (const auto share = KXAppEngine::shareManager())
            share->clearAuthInfo();
    }
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void KXForgetPassPhone::leftBtnClick()
{
    // Dismisses through the navigation, which closes the dialog as a whole, whereas onBack removes
    // just the top screen.
    if (navigationController())
        navigationController()->dismissViewControllerAnimated(true);
}

QUrl KXForgetPassPhone::agreementUrl()
{
    // Starts from the user server's address and exchanges only the path and the query, so the
    // agreement comes from whichever host and scheme the application is using.
    QUrl url(KXAppEngine::urlForUser());
    url.setPath(kForgetPassPhoneAgreementPath);
    url.setQuery(QString());
    return url;
}

void KXForgetPassPhone::argumentsFunc()
{
    // The values are handed over by property name, as the browser's class is not known to this
    // code. The result is null when no such class is registered, and then the tap has no effect.
    std::unique_ptr<ui::ViewController> browser = KXNamedScreen::make(
        kForgetPassPhoneBrowserClass,
        {{QStringLiteral("url"), agreementUrl()}, {QStringLiteral("isShowTool"), false}, {QStringLiteral("title"), AgreementTitle}});
    if (browser)
        presentViewController(new BZInteractiveNavigationController(browser.release()), true);
}

// Uses nothing of the screen, which is why the failure blocks can call it after the screen has
// been destroyed.
void KXForgetPassPhone::showFailure(const fnd::Error &error) { ui::Toast::showError(error.localizedDescription()); }
