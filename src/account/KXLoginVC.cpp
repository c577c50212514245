/*
 * Builds the login screen, keeps the login button in step with the typing and checks the input
 * before a request goes out. Loading creates the fields, the buttons and the strip of social
 * platforms and then applies the theme's look, which a theme switch repeats on the same widgets.
 * Taps for login, registration, recovery and the platforms are handed on to the methods that make
 * requests or push screens. Two flags, one for each field, decide whether the login button is
 * enabled. A third marks a waiting dismissal and is cleared when the screen disappears.
 */
#include "account/KXLoginVC.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"

#include "analytics/AnalyticsClient.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/AlertView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

// Metrics of the screen on a 667-point design height; the strip's height
// scales with the screen (by 568/667 on screens of 480 points or less),
// and short screens take a smaller logo so the fields stay above the strip.
struct LoginTopMetrics {
    // All values are in points from the top of the view. The rows, the login button and the
    // recovery button are placed downwards from fieldsTop, so changing it moves them together.
    double logoTop;
    double logoSide;
    double fieldsTop;
};
// The logo covers 30 to 110, the two rows 140 to 240, the login button 270 to 314 and the recovery
// button 324 to 354.
constexpr LoginTopMetrics kLoginTallTop{30, 80, 140};
// The logo covers 8 to 64 and the rows start at 72, so all that follows sits 68 points higher than
// in the tall layout.
constexpr LoginTopMetrics kLoginShortTop{8, 56, 72};
constexpr double kLoginRowHeight = 50;
constexpr double kLoginInset = 15;
constexpr double kLoginIconSide = 20;
constexpr double kLoginFieldX = 45;
constexpr double kLoginButtonGap = 30;
constexpr double kLoginButtonHeight = 44;
constexpr double kLoginForgetWidth = 80;
constexpr double kLoginForgetHeight = 30;
constexpr double kLoginFontSize = 15;
constexpr double kLoginStripDesignHeight = 110;
constexpr double kLoginStripButtonSide = 50;
constexpr double kLoginBottomHeadHeight = 30;
constexpr double kLoginDesignHeight = 667;
constexpr double kLoginSmallDesignHeight = 568;
constexpr double kLoginSmallScreen = 480;
constexpr double kLoginBarButtonWidth = 60;
// The box is 5 points wider than the toggle, which sits at its left edge; the difference keeps the
// toggle off the field's right end.
const ui::Size kLoginToggleBox(50, 19);
const ui::Size kLoginToggleSize(45, 19);

const QString kLoginNamePlaceholder = QStringLiteral("手机号/用户名");
const QString kLoginPasswordPlaceholder = QStringLiteral("密码");
const QString kLoginCancelTitle = QStringLiteral("取消");
const QString kLoginRegistTitle = QStringLiteral("注册");
const QString kLoginForgetTitle = QStringLiteral("忘记密码?");
const QString kLoginThirdHeading = QStringLiteral("使用第三方账号登录");
const QString kLoginAlertButton = QStringLiteral("确定");

const QString kLoginLogoImage = QStringLiteral("logo512");
const QString kLoginNameImage = QStringLiteral("登录_用户名.png");
const QString kLoginPasswordImage = QStringLiteral("登录_密码.png");
const QString kLoginToggleOffImage = QStringLiteral("关闭");
const QString kLoginToggleOnImage = QStringLiteral("打开");

// The login's own picture of a platform when the bundle has one, else the share sheet's.
QString loginPlatformImage(const QString &own, const QString &shared)
{
    // The bundle is probed first because the caller needs a name, not an image: a null image means
    // that the login's own picture is absent.
    return ui::bundleImage(own).isNull() ? shared : own;
}

const LoginTopMetrics &loginTop()
{
    // The limit is inclusive: a height of 480 takes the short layout, 481 the tall one. Both are
    // constants with static storage, so returning a reference is valid.
    return ui::Screen::bounds().height() <= kLoginSmallScreen ? kLoginShortTop : kLoginTallTop;
}

ui::View *loginLine(ui::View *parent, const ui::Rect &frame)
{
    // The line is already in its parent when it is returned, but has no colour until applyLook
    // sets one.
    auto *line = new ui::View(frame);
    parent->addSubview(line);
    return line;
}

} // namespace

KXLoginVC::KXLoginVC() = default;

KXLoginVC::~KXLoginVC() = default;

BZInteractiveNavigationController *KXLoginVC::loginWithResult(KXLoginResultBlock result)
{
    auto *screen = new KXLoginVC;
    // The block is stored before the screen is wrapped, so it is in place for whichever login path
    // finishes. The caller receives the navigation controller and has to present it.
    screen->setResult(std::move(result));
    return new BZInteractiveNavigationController(screen);
}

void KXLoginVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(QStringLiteral("login"));
    setTitle(Title);
    buildFields();
    buildButtons();
    buildThirdStrip();
    // Needs all three build steps done, as it uses the fields, the buttons and the platform icons
    // without null checks.
    applyLook();
    m_thirdPartyUserInfo = QVariantMap();
    // Completes buildThirdStrip: until this call the strip has its design height and is not yet in
    // the view.
    resizeThirdStrip();
}

void KXLoginVC::buildFields()
{
    const double width = ui::Screen::bounds().width();
    const LoginTopMetrics &top = loginTop();
    const double fieldsTop = top.fieldsTop;
    // Half of the width left over goes on each side: on a screen 375 wide the 80-point logo starts
    // at 147.5.
    m_logImage = new ui::ImageView(ui::Rect((width - top.logoSide) / 2, top.logoTop, top.logoSide, top.logoSide));
    view()->addSubview(m_logImage);

    const QString icons[] = {kLoginNameImage, kLoginPasswordImage};
    const QString placeholders[] = {kLoginNamePlaceholder, kLoginPasswordPlaceholder};
    // Row 0 is the name and row 1 the password; the arrays above and the member assignments at the
    // end of the loop rely on this order.
    for (int row = 0; row < 2; ++row) {
        auto *background = new ui::View(ui::Rect(0, fieldsTop + row * kLoginRowHeight, width, kLoginRowHeight));
        view()->addSubview(background);
        m_textBg.append(background);
        auto *icon = new ui::ImageView(
            ui::Rect(kLoginInset, (kLoginRowHeight - kLoginIconSide) / 2, kLoginIconSide, kLoginIconSide));
        icon->setImage(ui::imageNamed(icons[row]));
        background->addSubview(icon);
        // The x position is relative to the row's background. The width leaves the icon's space on
        // the left and the inset on the right: 375 - 45 - 15 = 315.
        auto *field = new ui::TextField(ui::Rect(kLoginFieldX, 0, width - kLoginFieldX - kLoginInset, kLoginRowHeight));
        field->setPlaceholder(placeholders[row]);
        field->setFont(ui::Font::systemFont(kLoginFontSize));
        field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
        field->setReturnKeyType(row == 0 ? ui::ReturnKeyType::Next : ui::ReturnKeyType::Done);
        background->addSubview(field);
        field->setShouldChangeCharacters(this, [this, field](ui::TextRange range, const QString &replacement) {
            return fieldShouldChange(field, range.location, range.length, replacement);
        });
        // One handler serves both fields and tells them apart by the pointer: Return in the name
        // field moves on to the password, and in the password field it closes the keyboard. It
        // does not start the login.
        field->setShouldReturn(this, [this, field] {
            if (field == m_nameTextView)
                m_secretTextView->becomeFirstResponder();
            else
                m_secretTextView->resignFirstResponder();
            return true;
        });
        (row == 0 ? m_nameImageIcon : m_pwdImageIcon) = icon;
        (row == 0 ? m_nameTextView : m_secretTextView) = field;
    }
    m_secretTextView->setSecureTextEntry(true);
    // The outer lines span the full width, at the top of the first row and the bottom of the
    // second. Subtracting 0.5 keeps a line inside its row: with fieldsTop 140 the lower one covers
    // 239.5 to 240.
    m_userHline.append(loginLine(view(), ui::Rect(0, fieldsTop, width, 0.5)));
    m_userHline.append(loginLine(view(), ui::Rect(0, fieldsTop + 2 * kLoginRowHeight - 0.5, width, 0.5)));
    // The divider starts at the inset and runs to the right edge. It has its own member because
    // applyLook gives it a different colour key from the outer lines.
    m_userLLine = loginLine(view(), ui::Rect(kLoginInset, fieldsTop + kLoginRowHeight - 0.5,
                                             width - kLoginInset, 0.5));

    auto *toggleBox = new ui::View(ui::Rect(ui::Point(0, 0), kLoginToggleBox));
    m_secretToggle = new ui::Button(ui::Rect(ui::Point(0, 0), kLoginToggleSize));
    m_secretToggle->setBackgroundImage(ui::imageNamed(kLoginToggleOffImage), ui::ControlStateNormal);
    m_secretToggle->setBackgroundImage(ui::imageNamed(kLoginToggleOnImage), ui::ControlStateSelected);
    m_secretToggle->setHidden(true);
    m_secretToggle->addTarget(ui::TouchUpInside, this, [this] { onChangeSecret(); });
    toggleBox->addSubview(m_secretToggle);
    m_secretTextView->setRightView(toggleBox);
    m_secretTextView->setRightViewMode(ui::TextField::ViewMode::Always);
}

void KXLoginVC::buildButtons()
{
    const double width = ui::Screen::bounds().width();
    // Rows and gap are added to the chosen top: 140 + 100 + 30 = 270 on tall screens, 72 + 100 +
    // 30 = 202 on short ones.
    const double loginY = loginTop().fieldsTop + 2 * kLoginRowHeight + kLoginButtonGap;
    m_loginBTN = new ui::Button(ui::Rect(kLoginInset, loginY, width - 2 * kLoginInset, kLoginButtonHeight));
    m_loginBTN->setTitle(Title, ui::ControlStateNormal);
    // Both fields start empty, so the button starts disabled; fieldShouldChange enables it once
    // each field holds text.
    m_loginBTN->setEnabled(false);
    m_loginBTN->addTarget(ui::TouchUpInside, this, [this] { onLogin(); });
    view()->addSubview(m_loginBTN);

    // Placed from the login button's frame, so that button has to exist first. Its right edge
    // lines up with the login button's, both one inset from the screen's edge.
    m_forgetBtn = new ui::Button(ui::Rect(width - kLoginInset - kLoginForgetWidth, m_loginBTN->frame().maxY() + 10,
                                          kLoginForgetWidth, kLoginForgetHeight));
    m_forgetBtn->setTitle(kLoginForgetTitle, ui::ControlStateNormal);
    m_forgetBtn->titleLabel()->setFont(ui::Font::systemFont(kLoginFontSize - 1));
    m_forgetBtn->addTarget(ui::TouchUpInside, this, [this] { onForgetPass(); });
    view()->addSubview(m_forgetBtn);

    navigationItem()->setLeftBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithName(kLoginCancelTitle, kLoginBarButtonWidth, this, [this] { onCancel(); }));
    navigationItem()->setRightBarButtonItems(
        kxleftbarbuttonitem::leftRightBTNsWithName(kLoginRegistTitle, kLoginBarButtonWidth, this, [this] { onRegist(); }));
}

void KXLoginVC::buildThirdStrip()
{
    const double width = ui::Screen::bounds().width();
    m_loginOnThird = new ui::View(ui::Rect(0, 0, width, kLoginStripDesignHeight));
    // Each entry pairs the address of a member pointer with its tap action, so the loop can fill
    // the member while it builds the button. The order here is the order from left to right.
    const std::pair<QPointer<ui::Button> *, std::function<void()>> buttons[] = {
        {&m_weiboIcon, [this] { onClickSinaWeiboLogin(); }},
        {&m_weixinIcon, [this] { onClickWeixinLogin(); }},
        {&m_qqIcon, [this] { onClickQqLogin(); }},
    };
    int index = 0;
    for (const auto &[slot, action] : buttons) {
        auto *button = new ui::Button(ui::Rect(0, 0, kLoginStripButtonSide, kLoginStripButtonSide));
        // All four margins are flexible and the size is not, so the buttons stay 50 by 50 and
        // shift in proportion when resizeThirdStrip changes the strip's height.
        button->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin
                                    | ui::FlexibleBottomMargin);
        // Thirds of the strip's width, centred in its upper part.
        button->setCenter(ui::Point(width * (2 * index + 1) / 6, kLoginStripDesignHeight / 2));
        // With a width of 375 the centres computed above are at 62.5, 187.5 and 312.5.
        button->addTarget(ui::TouchUpInside, this, action);
        m_loginOnThird->addSubview(button);
        *slot = button;
        ++index;
    }
    m_bottomView = new ui::View(ui::Rect(0, 0, width, kLoginBottomHeadHeight));
    auto *heading = new ui::Label(m_bottomView->bounds());
    heading->setText(kLoginThirdHeading);
    heading->setTextAlignment(ui::TextAlignment::Center);
    heading->setFont(ui::Font::systemFont(kLoginFontSize - 2));
    // applyLook finds the heading by this name. If the two texts differ, the lookup gives null and
    // the heading goes without its theme colour.
    heading->setObjectName(QStringLiteral("thirdHeading"));
    m_bottomView->addSubview(heading);
    view()->addSubview(m_bottomView);
}

void KXLoginVC::resizeThirdStrip()
{
    const ui::Rect screen = ui::Screen::bounds();
    // Small screens are scaled as if they were 568 high, which keeps the strip from shrinking
    // further. A height of 667 gives 110, 736 gives about 121.4, and 480 gives about 93.7 instead
    // of 79.2.
    const double design = screen.height() <= kLoginSmallScreen ? kLoginSmallDesignHeight : screen.height();
    const double height = kLoginStripDesignHeight * design / kLoginDesignHeight;
    const ui::Rect bounds = view()->bounds();
    // Anchored to the bottom of the view's bounds, while the width comes from the screen. The
    // flexible top margin keeps it at the bottom if the view's height changes later.
    m_loginOnThird->setFrame(ui::Rect(0, bounds.height() - height, screen.width(), height));
    m_loginOnThird->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    view()->addSubview(m_loginOnThird);
    // The heading sits directly on top of the strip, so its frame can be set only after the
    // strip's.
    m_bottomView->setFrame(ui::Rect(0, m_loginOnThird->frame().minY() - kLoginBottomHeadHeight, screen.width(),
                                    kLoginBottomHeadHeight));
    m_bottomView->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    // The switch is read when the screen loads. Heading and strip are siblings in the view, so
    // hiding one would leave the other visible; both follow the same value.
    const bool shown = KXAppEngine::boolForUCMKey(QStringLiteral("f_verify_thirdLogin"));
    m_bottomView->setHidden(!shown);
    m_loginOnThird->setHidden(!shown);
}

// Changes looks and no frames, and it creates no widgets, so it can run again for each theme. It
// is also where the lines and row backgrounds first get their colours.
void KXLoginVC::applyLook()
{
    kxconfig::setConfigBackground(view(), QStringLiteral("B3"));
    // The list is made of raw pointers because the members are guarded ones; data() gives the
    // plain pointer that both entries need.
    for (ui::TextField *field : {m_nameTextView.data(), m_secretTextView.data()}) {
        kxconfig::setConfigText(field, QStringLiteral("T3"));
        field->setBackgroundColor(Qt::transparent);
        field->setPlaceholderColor(KXAppEngine::colorForColorKey(QStringLiteral("T2")));
    }
    for (ui::View *background : m_textBg)
        kxconfig::setConfigBackground(background, QStringLiteral("B2"));
    kxconfig::setConfigBackground(m_userLLine, QStringLiteral("L3"));
    for (ui::View *line : m_userHline)
        kxconfig::setConfigBackground(line, QStringLiteral("L2"));
    kxconfig::setConfigNText(m_forgetBtn, QStringLiteral("T5"));
    kxconfig::setConfigStyle(m_loginBTN, QStringLiteral("BT1"));
    // The normal and the disabled title use the same colour key.
    kxconfig::setConfigNText(m_loginBTN, QStringLiteral("T4"));
    kxconfig::setConfigDText(m_loginBTN, QStringLiteral("T4"));
    if (auto *heading = m_bottomView->findChild<ui::Label *>(QStringLiteral("thirdHeading")))
        kxconfig::setConfigText(heading, QStringLiteral("T2"));
    m_logImage->setImage(ui::imageNamed(kLoginLogoImage));
    m_nameImageIcon->setImage(ui::imageNamed(kLoginNameImage));
    m_pwdImageIcon->setImage(ui::imageNamed(kLoginPasswordImage));
    m_qqIcon->setImage(ui::imageNamed(loginPlatformImage(QStringLiteral("登录_QQ"), QStringLiteral("share_QQ好友"))),
                       ui::ControlStateNormal);
    m_weixinIcon->setImage(
        ui::imageNamed(loginPlatformImage(QStringLiteral("登录_微信"), QStringLiteral("share_微信好友"))),
        ui::ControlStateNormal);
    m_weiboIcon->setImage(
        ui::imageNamed(loginPlatformImage(QStringLiteral("登录_新浪微博"), QStringLiteral("share_新浪微博"))),
        ui::ControlStateNormal);
    m_secretToggle->setBackgroundImage(ui::imageNamed(kLoginToggleOffImage), ui::ControlStateNormal);
    m_secretToggle->setBackgroundImage(ui::imageNamed(kLoginToggleOnImage), ui::ControlStateSelected);
}

void KXLoginVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // Before loading there are no widgets to colour, and viewDidLoad will apply the theme current
    // at that time.
    if (isViewLoaded())
        applyLook();
}

void KXLoginVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    view()->endEditing(true);
    // Withdraws a dismissal queued by delayDismiss, whose block checks this flag before it acts.
    m_dismissPending = false;
}

// ---- typing ---------------------------------------------------------------------------

bool KXLoginVC::fieldShouldChange(ui::TextField *field, int location, int length, const QString &replacement)
{
    const QString text = field->text();
    // The field still holds the old text here, so the edit is tried on a copy, as replace changes
    // its string in place. Deleting the one character of "a" means location 0, length 1 and an
    // empty replacement: the result is empty and the login button goes off.
    const bool filled = !QString(text).replace(location, length, replacement).isEmpty();
    (field == m_nameTextView ? m_inputtedName : m_inputtedPassword) = filled;
    // Each edit updates one flag, and the other keeps the value from the last edit of its own
    // field.
    m_loginBTN->setEnabled(m_inputtedName && m_inputtedPassword);
    // No edit is refused; the callback is used just to learn what the text is about to become.
    return true;
}

void KXLoginVC::onChangeSecret()
{
    m_secretToggle->setSelected(!m_secretToggle->isSelected());
    m_secretTextView->setSecureTextEntry(!m_secretToggle->isSelected());
}

void KXLoginVC::resignFields()
{
    m_nameTextView->resignFirstResponder();
    m_secretTextView->resignFirstResponder();
}

void KXLoginVC::onTap() { resignFields(); }

// A touch that reaches the screen itself closes the keyboard first and is then passed on to the
// base class.
void KXLoginVC::touchesBegan(const ui::TouchSet &touches, const ui::Event &event)
{
    onTap();
    BaseViewController::touchesBegan(touches, event);
}

// ---- taps -------------------------------------------------------------------------------

void KXLoginVC::onLogin()
{
    // Closes the keyboard before an alert, a toast or the request can appear.
    resignFields();
    // Tests the real text and not the typing flags. The checks run in the order name, password,
    // network, and the first that fails ends the tap, so the user sees one message at a time.
    if (m_nameTextView->text().isEmpty()) {
        showInputAlert(NoNameMessage);
        return;
    }
    if (m_secretTextView->text().isEmpty()) {
        showInputAlert(NoPasswordMessage);
        return;
    }
    if (!networkReachable())
        return;
    loginRequest();
}

void KXLoginVC::showInputAlert(const QString &message)
{
    (new ui::AlertView(QString(), message, kLoginAlertButton))->show();
}

void KXLoginVC::onForgetPass() { loginPushForgetPass(); }

void KXLoginVC::onRegist() { loginPushRegist(); }

void KXLoginVC::onCancel()
{
    // Cancelling does not run the result block itself; it just dismisses the navigation
    // controller, or does nothing when there is none.
    if (navigationController())
        navigationController()->dismissViewControllerAnimated(true);
}

void KXLoginVC::onClickSinaWeiboLogin() { loginSinaWeiboLogin(); }

void KXLoginVC::onClickQqLogin() { loginQqLogin(); }

void KXLoginVC::onClickWeixinLogin() { loginWeixinLogin(); }
