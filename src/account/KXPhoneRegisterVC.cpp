/*
 * Runs a two-step exchange with the server: a valid phone number has a code sent to it and starts
 * a count-down that holds back the next send, then number and code together bind the phone. The
 * two requests share one handle, so while either runs, taps on both buttons are ignored. After a
 * binding the number is written into the stored user and the screen pops or closes. The views are
 * built once, when the view loads, and are coloured then and again at each theme switch.
 */
#include "account/KXPhoneRegisterVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxstring.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"

#include "foundation/ClassRegistry.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

namespace {

// The flag exists for the call on its right, which runs while the program's statics are set up and
// ties the class to the string.
[[maybe_unused]] const bool kPhoneRegisterVCRegistered =
    fnd::ClassRegistry::registerClass<KXPhoneRegisterVC, ui::ViewController>(QStringLiteral("KXPhoneRegisterVC"));

const QString kPhoneRegisterRowPicture = QStringLiteral("输入框裁剪");
const QString kPhoneRegisterButtonStyle = QStringLiteral("BT1");
const QString kPhoneRegisterButtonTitleKey = QStringLiteral("T4");
const QString kPhoneRegisterTextKey = QStringLiteral("T3");
const QString kPhoneRegisterHintKey = QStringLiteral("T2");

const QString kPhoneRegisterSkip = QStringLiteral("跳过");
const QString kPhoneRegisterSend = QStringLiteral("发送验证码");
// The placeholder takes the seconds left; at zero the button goes back to the plain send text.
const QString kPhoneRegisterResend = QStringLiteral("重发验证码(%1)");
const QString kPhoneRegisterBind = QStringLiteral("绑定");
const QString kPhoneRegisterPhoneHolder = QStringLiteral("请输入手机号");
const QString kPhoneRegisterCodeHolder = QStringLiteral("请输入验证码");
const QString kPhoneRegisterInfo = QStringLiteral("绑定手机后，可以用手机号登录和找回密码");
const QString kPhoneRegisterBadPhone = QStringLiteral("请输入有效手机号");
const QString kPhoneRegisterBadCode = QStringLiteral("请输入有效验证码");
const QString kPhoneRegisterCodeSent = QStringLiteral("验证码已发送，请查收");
const QString kPhoneRegisterBound = QStringLiteral("绑定成功");
const QString kPhoneRegisterLoginFirst = QStringLiteral("请先登录");

constexpr double kPhoneRegisterMargin = 15;
constexpr double kPhoneRegisterTop = 20;
constexpr double kPhoneRegisterRowHeight = 44;
constexpr double kPhoneRegisterGap = 10;
constexpr double kPhoneRegisterCodeButtonWidth = 100;
constexpr double kPhoneRegisterInfoHeight = 40;
constexpr double kPhoneRegisterTextInset = 10;
constexpr double kPhoneRegisterCap = 5;
constexpr double kPhoneRegisterCornerRadius = 5;
constexpr double kPhoneRegisterFontSize = 15;
constexpr double kPhoneRegisterInfoFontSize = 12;
constexpr double kPhoneRegisterSkipWidth = 44;
// One tick is one second, so m_countDownTime reads as seconds left.
constexpr int kPhoneRegisterTickMs = 1000;

QString phoneRegisterFailureText(const fnd::Error &error)
{
    // The text under "message" wins. A missing key gives an invalid QVariant, whose string is
    // empty, and then the error's own description is used.
    const QString message = error.userInfo().value(QStringLiteral("message")).toString();
    return message.isEmpty() ? error.localizedDescription() : message;
}

} // namespace

KXPhoneRegisterVC::KXPhoneRegisterVC() = default;

KXPhoneRegisterVC::~KXPhoneRegisterVC()
{
    // The timer is made in viewDidLoad, so it is null for a screen destroyed before its view was
    // loaded.
    if (m_authCodeTimer && m_authCodeTimer->isValid())
        m_authCodeTimer->stop();
    if (m_requestHandle != -1)
        KXRequestObject::cancelRequest(m_requestHandle);
}

void KXPhoneRegisterVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    // fixColors uses the views made here, so the rows have to be built first.
    buildRows();
    fixColors();
    // Made at once but paused: a count-down resumes it.
    m_authCodeTimer = new fnd::Timer(this);
    // The tick is handed over once, here. Pausing and resuming later only hold it or let it run,
    // so without this start a count-down would have nothing to resume.
    m_authCodeTimer->start(kPhoneRegisterTickMs, true, [this] { syncAuthButton(); });
    m_authCodeTimer->pause();
}

void KXPhoneRegisterVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (!m_isSikpRegister)
        return;
    QPointer<KXPhoneRegisterVC> self(this);
    navigationItem()->setRightBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithName(kPhoneRegisterSkip, kPhoneRegisterSkipWidth, this, [self] {
            if (self)
                self->dismiss();
        }));
    // An empty button in the back button's place: an optional step has no way back.
    navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithCustomView(
        new ui::Button(ui::Button::Type::Custom,
                       ui::Rect(0, 0, kxleftbarbuttonitem::DefaultWidth, kxleftbarbuttonitem::ButtonHeight)),
        kxleftbarbuttonitem::DefaultWidth));
    navigationItem()->setHidesBackButton(true);
}

// Puts a field inside its frame picture, 10 points in from either side: a 290-point picture gets a
// 270-point field. The picture is still blank here and gets its image from fixColors.
ui::TextField *KXPhoneRegisterVC::makeField(ui::ImageView *background, double width)
{
    // The field sits on the picture, and in the phone row a tap recognizer does too, so the
    // picture has to let touches in.
    background->setUserInteractionEnabled(true);
    view()->addSubview(background);
    auto *field = new ui::TextField(
        ui::Rect(kPhoneRegisterTextInset, 0, width - 2 * kPhoneRegisterTextInset, kPhoneRegisterRowHeight));
    field->setFont(ui::Font::systemFont(kPhoneRegisterFontSize));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    background->addSubview(field);
    return field;
}

// Lays the rows out downwards from the view's width at this moment. On a 320-point view the width
// is 290, the phone row starts at 20, the code row at 20 + 44 + 10 = 74, the bind button at 74 +
// 44 + 20 = 138 and the hint at 138 + 44 + 10 = 192.
void KXPhoneRegisterVC::buildRows()
{
    const double width = view()->bounds().width() - 2 * kPhoneRegisterMargin;
    m_phoneNumBg = new ui::ImageView(ui::Rect(kPhoneRegisterMargin, kPhoneRegisterTop, width, kPhoneRegisterRowHeight));
    m_phoneNumber = makeField(m_phoneNumBg, width);
    m_phoneNumber->setPlaceholder(kPhoneRegisterPhoneHolder);
    m_phoneNumBg->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { defaultTextClick(); }));
    // m_authCode is not made yet at this point; the lambda reads the member when Return comes, and
    // by then the code row exists.
    m_phoneNumber->setShouldReturn(this, [this] {
        m_authCode->becomeFirstResponder();
        return false;
    });

    const double codeY = kPhoneRegisterTop + kPhoneRegisterRowHeight + kPhoneRegisterGap;
    // The field gives up the button's width and a gap: 290 - 100 - 10 = 180. The button then
    // starts at 15 + 290 - 100 = 205.
    const double codeWidth = width - kPhoneRegisterCodeButtonWidth - kPhoneRegisterGap;
    m_authCodeBg = new ui::ImageView(ui::Rect(kPhoneRegisterMargin, codeY, codeWidth, kPhoneRegisterRowHeight));
    m_authCode = makeField(m_authCodeBg, codeWidth);
    m_authCode->setPlaceholder(kPhoneRegisterCodeHolder);
    m_authCode->setShouldReturn(this, [] { return false; });

    m_authCodeGetButton = new ui::Button(
        ui::Button::Type::Custom, ui::Rect(kPhoneRegisterMargin + width - kPhoneRegisterCodeButtonWidth, codeY,
                                           kPhoneRegisterCodeButtonWidth, kPhoneRegisterRowHeight));
    m_authCodeGetButton->setTitle(kPhoneRegisterSend, ui::ControlStateNormal);
    m_authCodeGetButton->titleLabel()->setFont(ui::Font::systemFont(kPhoneRegisterFontSize - 1));
    m_authCodeGetButton->addTarget(ui::TouchUpInside, this, [this] { authButtonClick(); });
    view()->addSubview(m_authCodeGetButton);

    const double bindY = codeY + kPhoneRegisterRowHeight + 2 * kPhoneRegisterGap;
    m_boundButton = new ui::Button(ui::Button::Type::Custom,
                                   ui::Rect(kPhoneRegisterMargin, bindY, width, kPhoneRegisterRowHeight));
    m_boundButton->setTitle(kPhoneRegisterBind, ui::ControlStateNormal);
    m_boundButton->addTarget(ui::TouchUpInside, this, [this] { boundButtonClick(); });
    view()->addSubview(m_boundButton);

    m_infoLabel = new ui::Label(
        ui::Rect(kPhoneRegisterMargin, bindY + kPhoneRegisterRowHeight + kPhoneRegisterGap, width, kPhoneRegisterInfoHeight));
    m_infoLabel->setNumberOfLines(0);
    m_infoLabel->setFont(ui::Font::systemFont(kPhoneRegisterInfoFontSize));
    m_infoLabel->setText(kPhoneRegisterInfo);
    view()->addSubview(m_infoLabel);
}

void KXPhoneRegisterVC::fixColors()
{
    // The frame picture has a night variant, looked up again at each switch.
    const ui::Image frame = ui::imageNamed(kPhoneRegisterRowPicture).stretchable(kPhoneRegisterCap, kPhoneRegisterCap);
    m_phoneNumBg->setImage(frame);
    m_authCodeBg->setImage(frame);
    for (ui::Button *button : {m_authCodeGetButton.data(), m_boundButton.data()}) {
        kxconfig::setConfigStyle(button, kPhoneRegisterButtonStyle);
        kxconfig::setConfigNText(button, kPhoneRegisterButtonTitleKey);
        button->setCornerRadius(kPhoneRegisterCornerRadius);
        button->setClipsToBounds(true);
    }
    // The placeholders get a resolved colour rather than a key, so it has to be looked up anew
    // after a theme switch.
    const QColor hint = KXAppEngine::colorForColorKey(kPhoneRegisterHintKey);
    for (ui::TextField *field : {m_phoneNumber.data(), m_authCode.data()}) {
        kxconfig::setConfigText(field, kPhoneRegisterTextKey);
        field->setPlaceholderColor(hint);
    }
    kxconfig::setConfigText(m_infoLabel, kPhoneRegisterHintKey);
}

void KXPhoneRegisterVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (isViewLoaded())
        fixColors();
}

void KXPhoneRegisterVC::defaultTextClick() { m_phoneNumber->becomeFirstResponder(); }

// Inside a navigation controller the whole stack is closed; without one the screen closes itself.
void KXPhoneRegisterVC::dismiss()
{
    if (navigationController())
        navigationController()->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
}

// --- Count-down -----------------------------------------------------------------

void KXPhoneRegisterVC::pauseTimer() { m_authCodeTimer->pause(); }

void KXPhoneRegisterVC::resumeTimer() { m_authCodeTimer->resume(); }

void KXPhoneRegisterVC::syncAuthButton()
{
    // The count drops before it is shown, so a run reads 59, 58 and on down to 1. At 0 the title
    // just set is replaced within the same call, the timer pauses and a new code can be asked for.
    --m_countDownTime;
    m_authCodeGetButton->setTitle(kPhoneRegisterResend.arg(m_countDownTime), ui::ControlStateNormal);
    if (m_countDownTime <= 0) {
        m_countDownTime = 0;
        pauseTimer();
        m_authCodeGetButton->setTitle(kPhoneRegisterSend, ui::ControlStateNormal);
    }
}

void KXPhoneRegisterVC::startCountDown()
{
    // The count is set before the timer resumes: a tick that found it still at 0 would take it to
    // -1 and end the run at once.
    m_countDownTime = CountDownStart;
    resumeTimer();
}

// --- Requests --------------------------------------------------------------------

void KXPhoneRegisterVC::authButtonClick()
{
    // Zero is the idle count, so a running count-down blocks another code. The button stays
    // enabled meanwhile and a tap does nothing.
    if (m_countDownTime != 0 || m_requestHandle != -1)
        return;
    view()->endEditing(true);
    const QString phone = m_phoneNumber->text();
    if (!kxstring::isValidateMobile(phone)) {
        ui::Toast::showInfo(kPhoneRegisterBadPhone);
        return;
    }
    // A phone is bound to the logged-in account; without one the request
    // layer would refuse with its internal "not login" text.
    if (!KXUser::isLogin()) {
        ui::Toast::showInfo(kPhoneRegisterLoginFirst);
        return;
    }
    ui::Toast::show();
    QPointer<KXPhoneRegisterVC> self(this);
    m_requestHandle = KXAccountRequests::userGetbindphonecodeWithPhone(
        phone,
        [self](const KXResponse &, int) {
            if (!self)
                return;
            self->m_requestHandle = -1;
            ui::Toast::showInfo(kPhoneRegisterCodeSent);
            // The wait starts only once the code was sent. After a failure the count is still 0,
            // so the button can be tapped again right away.
            self->startCountDown();
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->m_requestHandle = -1;
            ui::Toast::showError(phoneRegisterFailureText(error));
        });
}

void KXPhoneRegisterVC::boundButtonClick()
{
    // The count-down is not asked here: a code can be used while the wait for the next one still
    // runs.
    if (m_requestHandle != -1)
        return;
    view()->endEditing(true);
    const QString phone = m_phoneNumber->text();
    const QString code = m_authCode->text();
    if (!kxstring::isValidateMobile(phone)) {
        ui::Toast::showInfo(kPhoneRegisterBadPhone);
        return;
    }
    if (!kxstring::isVerifyCode(code)) {
        ui::Toast::showInfo(kPhoneRegisterBadCode);
        return;
    }
    if (!KXUser::isLogin()) {
        ui::Toast::showInfo(kPhoneRegisterLoginFirst);
        return;
    }
    ui::Toast::show();
    QPointer<KXPhoneRegisterVC> self(this);
    // The number is captured by value, so the one stored afterwards is the one that was sent, even
    // if the field was edited during the request.
    m_requestHandle = KXAccountRequests::userBindphoneWithPhone(
        phone, code,
        [self, phone](const KXResponse &, int) {
            if (self)
                self->bindSucceeded(phone);
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->m_requestHandle = -1;
            ui::Toast::showError(phoneRegisterFailureText(error));
        });
}

void KXPhoneRegisterVC::bindSucceeded(const QString &phone)
{
    m_requestHandle = -1;
    ui::Toast::showSuccess(kPhoneRegisterBound);
    // The account now answers to the phone: the stored user says so too.
    KXUser::me()->phone = phone;
    KXUser::save();
    // On top of another screen it steps back to that one. As the root, or without a navigation
    // controller, it closes the modal instead.
    if (navigationController() && navigationController()->viewControllers().size() > 1
        && navigationController()->topViewController() == this)
        navigationController()->popViewControllerAnimated(true);
    else
        dismiss();
}
