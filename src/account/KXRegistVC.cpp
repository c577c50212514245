/*
 * Builds a registration form in a scroll view and drives two requests: one has a code sent to the
 * phone and starts a count-down, the other registers with the form's values. Edits pass through
 * shouldChange, which also keeps the four flags that enable the register button. The requests
 * share one handle, so a tap on either button is ignored while one runs. A configuration switch
 * decides whether a sex must be chosen, which affects both the layout and the check before
 * sending. After success the reply becomes the stored user and the modal closes.
 */
#include "account/KXRegistVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXForgetPassPhone.h"
#include "account/KXUser.h"

#include "core/KXNamedScreen.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxstring.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Timer.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <utility>

namespace {

// The agreement opens in the in-application browser, made by its class name
// (nothing opens where the web engine is not built).
const QString kRegistBrowserClass = QStringLiteral("WebVC");

// Run for its effect while the program's statics are set up: it makes the class known under this
// string.
[[maybe_unused]] const bool kRegistVCRegistered =
    fnd::ClassRegistry::registerClass<KXRegistVC, ui::ViewController>(QStringLiteral("KXRegistVC"));

// Colour keys and pictures.
const QString kRegistBackgroundKey = QStringLiteral("B3");
const QString kRegistRowKey = QStringLiteral("B2");
const QString kRegistButtonStyle = QStringLiteral("BT1");
const QString kRegistButtonTitleKey = QStringLiteral("T4");
const QString kRegistBottomTitleKey = QStringLiteral("T5");
const QString kRegistPlaceholderKey = QStringLiteral("T2");
const QString kRegistTextKey = QStringLiteral("T3");
const QString kRegistSexSelectedKey = QStringLiteral("T7");
const QString kRegistLightLineKey = QStringLiteral("L3");
const QString kRegistHardLineKey = QStringLiteral("L2");
const QString kRegistSexOffPicture = QStringLiteral("登录_性别未选中.png");
const QString kRegistSexBoyPicture = QStringLiteral("登录_性别选中男.png");
const QString kRegistSexGirlPicture = QStringLiteral("登录_性别选中女.png");
const QString kRegistEyePicture = QStringLiteral("关闭");
const QString kRegistEyeOpenPicture = QStringLiteral("打开");
// Asked for at each use instead of being stored: while the form is laid out, and again in
// chosenSex when the register button is tapped.
const QString kRegistSexSwitch = QStringLiteral("f_verify_sex");

// Texts.
const QString kRegistPhonePlaceholder = QStringLiteral("手机号码");
const QString kRegistCodePlaceholder = QStringLiteral("验证码");
const QString kRegistSecretPlaceholder = QStringLiteral("登录密码");
// The range in this text and in kRegistNickLength repeats kRegistNickMinimum and kRegistNickLimit,
// so they have to change together.
const QString kRegistNickPlaceholder = QStringLiteral("起一个独一无二的昵称（3～10）");
const QString kRegistInviterPlaceholder = QStringLiteral("邀请者ID（没有可不填）");
const QString kRegistGetCode = QStringLiteral("获取验证码");
const QString kRegistResend = QStringLiteral("重发(%1)");
const QString kRegistBadPhone = QStringLiteral("请输入有效手机号");
const QString kRegistCodeSent = QStringLiteral("验证码已发送，请查收");
// The number repeats kRegistSecretLimit.
const QString kRegistSecretTooLong = QStringLiteral("限输入20个字符");
const QString kRegistNoNick = QStringLiteral("没有昵称怎么一起玩耍");
const QString kRegistNickLength = QStringLiteral("昵称3~10个字符");
const QString kRegistBadSecret = QStringLiteral("请输入6~20位密码，数字或字母");
const QString kRegistNoSex = QStringLiteral("性别没选哦");
const QString kRegistDone = QStringLiteral("注册成功!");
const QString kRegistPhonePrefix = QStringLiteral("+86");
const QString kRegistSexTitle = QStringLiteral("性别");
const QString kRegistBoy = QStringLiteral("男");
const QString kRegistGirl = QStringLiteral("女");
const QString kRegistSexHint = QStringLiteral("性别选定后不能修改哦");
const QString kRegistInviterHint = QStringLiteral("填写邀请者ID，你和邀请者都能获得奖励");
const QString kRegistRegisterTitle = QStringLiteral("注册");
const QString kRegistAgreementTitle = QStringLiteral("注册即表示同意《用户协议》");
const QString kRegistAgreementPageTitle = QStringLiteral("用户协议");

// Metrics, in points.
constexpr double kRegistTop = 20;
constexpr double kRegistRowHeight = 45;
constexpr double kRegistMargin = 15;
constexpr double kRegistPrefixWidth = 40;
constexpr double kRegistCodeButtonWidth = 100;
constexpr double kRegistCodeButtonHeight = 30;
constexpr double kRegistEyeWidth = 40;
constexpr double kRegistGap = 10;
constexpr double kRegistSexHeight = 80;
constexpr double kRegistSexShortHeight = 45;
constexpr double kRegistSexButtonWidth = 70;
constexpr double kRegistSexLabelWidth = 50;
constexpr double kRegistTipsHeight = 15;
constexpr double kRegistButtonHeight = 44;
constexpr double kRegistBottomHeight = 30;
// Free space kept below the agreement button at the end of the scrolled content.
constexpr double kRegistContentTail = 54;
// Distance kept between the top of the scroll view and the field being edited.
constexpr double kRegistFieldTopMargin = 20;
constexpr double kRegistFontSize = 15;
constexpr double kRegistSmallFontSize = 12;
// Screens up to this height get the tighter layout at the end of buildForm.
constexpr double kRegistShortScreen = 480;
constexpr double kRegistShortScreenShift = -20;
constexpr double kRegistShortScreenButtonLift = 10;
constexpr double kRegistScrollBackSeconds = 0.2;
constexpr int kRegistCloseDelayMs = 1000;
constexpr int kRegistTickMs = 1000;
constexpr int kRegistPhoneLength = 11;
constexpr int kRegistSecretLimit = 20;
constexpr int kRegistNickLimit = 10;
constexpr int kRegistNickMinimum = 3;

// Where the tail rows go below the sex row, by whether the sex row shows its hint.
struct RegistTailMetrics {
    // Height of the whole sex row; the four gaps after it are the distances between one part's
    // bottom edge and the next part's top, in the order in which placeTail stacks them.
    double sexHeight;
    double inviterGap;
    double tipsGap;
    double registerGap;
    double bottomGap;
};
// The sex row starts at 210. With the hint it ends at 290, the inviter row spans 300 to 345, the
// tips 353 to 368, the register button 388 to 432 and the agreement button 442 to 472.
constexpr RegistTailMetrics kRegistTailWithSex{kRegistSexHeight, 10, 8, 20, 10};
// Without the hint the sex row ends at 255 and the inviter row spans 275 to 320. The larger gap of
// 33 puts the tips at 353 again, the same place as with the hint; the register button then spans
// 383 to 427 and the agreement button 432 to 462.
constexpr RegistTailMetrics kRegistTailWithoutSex{kRegistSexShortHeight, 20, 33, 15, 5};

// Moves a view vertically and keeps its x and size, so the parts can be made at y 0 first and
// stacked later.
void setRegistY(ui::View *view, double y)
{
    ui::Rect frame = view->frame();
    frame.origin.y = y;
    view->setFrame(frame);
}

// The bottom edge in the parent's coordinates, so it can be used to place only views that share
// that parent.
double registBottom(const ui::View *view) { return view->frame().origin.y + view->frame().size.height; }

} // namespace

KXRegistVC::KXRegistVC() = default;

KXRegistVC::~KXRegistVC()
{
    // The handle is -1 while nothing runs; a request still under way is cancelled with the screen.
    if (m_requestHandle != -1)
        KXRequestObject::cancelRequest(m_requestHandle);
}

// Makes the screen as the root of its own navigation controller, for the caller to present. As a
// root it has no screen to go back to, so it gets a back-style button that closes the modal
// through onCancel.
BZInteractiveNavigationController *KXRegistVC::registNavigationController()
{
    auto *screen = new KXRegistVC();
    auto *navigation = new BZInteractiveNavigationController(screen);
    navigation->navigationBar()->setTranslucent(false);
    // The button's action holds a guarded pointer and does nothing once the screen is gone.
    QPointer<KXRegistVC> guard(screen);
    screen->navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kxleftbarbuttonitem::BackImage, kxleftbarbuttonitem::BackHighlightImage, kxleftbarbuttonitem::DefaultWidth,
        screen, [guard] {
            if (guard)
                guard->onCancel();
        }));
    return navigation;
}

void KXRegistVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    analytics::AnalyticsClient::shared().event(QStringLiteral("register"));
    // Both timers are made idle: one is started when a code has been sent, the other after a
    // registration.
    m_authCodeTimer = new fnd::Timer(this);
    m_closeTimer = new fnd::Timer(this);
    // The form comes first because the three calls after it use its views. The last one sets the
    // register button from the flags before anything is typed.
    buildForm();
    setHolders();
    fixColors();
    updateRegisterButton();
}

void KXRegistVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    const double width = ui::Screen::bounds().width();
    const double needed = registBottom(m_bottomView) + kRegistContentTail;
    const double height = m_scrollView->frame().size.height;
    // Content that would fit is made one point taller than the scroll view, so that it can still
    // be dragged. With the sex hint 472 + 54 = 526 points are needed: a view 600 high gets 601,
    // one 460 high gets 526.
    m_scrollView->setContentSize(height > needed ? ui::Size(width, height + 1) : ui::Size(width, needed));
}

void KXRegistVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Closes the keyboard whichever way the screen leaves, be it closing or pushing the agreement
    // page.
    view()->endEditing(true);
}

// --- Building -------------------------------------------------------------------

void KXRegistVC::buildForm()
{
    ui::View *root = view();
    const double width = root->bounds().width();
    m_scrollView = new ui::ScrollView(root->bounds());
    m_scrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_scrollView);
    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { onTap(); });
    // The tap that closes the keyboard covers the whole form, so it must not swallow touches meant
    // for the buttons and fields on it.
    tap->setCancelsTouchesInView(false);
    m_scrollView->addGestureRecognizer(tap);

    buildRows(width);
    buildSexRow(width);
    buildTail(width);
    // The tail parts were all made at y 0 and get their places only here, so the corrections for
    // short screens have to follow.
    placeTail();
    if (ui::Screen::bounds().height() <= kRegistShortScreen) {
        // The form moves up by 20 points and the register button by another 10. The agreement
        // button is then placed anew from the button's new bottom edge: with the sex hint the
        // register button goes from 388 to 378 and the agreement button from 442 to 432.
        setRegistY(m_scrollView, kRegistShortScreenShift);
        setRegistY(m_registerBtn, m_registerBtn->frame().origin.y - kRegistShortScreenButtonLift);
        setRegistY(m_bottomView, registBottom(m_registerBtn) + (KXAppEngine::boolForUCMKey(kRegistSexSwitch)
                                                                     ? kRegistTailWithSex.bottomGap
                                                                     : kRegistTailWithoutSex.bottomGap));
    }
}

// Rows made here are remembered in m_textBgs, which is how fixColors finds them to give them the
// row colour. The y is in the scrolled content, not on the screen.
ui::View *KXRegistVC::makeRow(double y, double width, double height)
{
    auto *row = new ui::View(ui::Rect(0, y, width, height));
    m_scrollView->addSubview(row);
    m_textBgs.emplace_back(row);
    return row;
}

// The list a line is put in decides its colour later: fixColors paints the two lists with
// different keys.
void KXRegistVC::addLine(ui::View *parent, const ui::Rect &frame, bool hard)
{
    auto *line = new ui::View(frame);
    parent->addSubview(line);
    (hard ? m_hardLines : m_lightLines).emplace_back(line);
}

ui::TextField *KXRegistVC::makeField(ui::View *row, const ui::Rect &frame)
{
    auto *field = new ui::TextField(frame);
    field->setFont(ui::Font::systemFont(kRegistFontSize));
    row->addSubview(field);
    // The handlers are attached before the caller has stored the field in its member. They may
    // therefore compare the field with the members only when they run, not while they are being
    // set up.
    wireField(field);
    return field;
}

// Stacks four rows of 45 points from y 20, so they start at 20, 65, 110 and 155 and the group ends
// at 200.
void KXRegistVC::buildRows(double width)
{
    const double fieldHeight = kRegistRowHeight;
    ui::View *phoneRow = makeRow(kRegistTop, width, kRegistRowHeight);
    m_phoneHead = new ui::Label(ui::Rect(kRegistMargin, 0, kRegistPrefixWidth, fieldHeight));
    m_phoneHead->setText(kRegistPhonePrefix);
    m_phoneHead->setFont(ui::Font::systemFont(kRegistFontSize));
    phoneRow->addSubview(m_phoneHead);
    // The field starts after the prefix, at 15 + 40 = 55, and on a 320-point view is 320 - 55 - 15
    // = 250 wide.
    const double phoneX = kRegistMargin + kRegistPrefixWidth;
    m_phoneNumber = makeField(phoneRow, ui::Rect(phoneX, 0, width - phoneX - kRegistMargin, fieldHeight));
    m_phoneNumber->setKeyboardType(ui::KeyboardType::NumberPad);

    ui::View *codeRow = makeRow(kRegistTop + kRegistRowHeight, width, kRegistRowHeight);
    // Worked out from the right edge: at 320 points the button starts at 320 - 15 - 100 = 205,
    // which leaves the field 205 - 10 - 15 = 180. The button is lower than the row and sits 7.5
    // points from its top.
    const double codeButtonX = width - kRegistMargin - kRegistCodeButtonWidth;
    m_authCode = makeField(codeRow, ui::Rect(kRegistMargin, 0, codeButtonX - kRegistGap - kRegistMargin, fieldHeight));
    m_authCode->setKeyboardType(ui::KeyboardType::NumberPad);
    m_authCodeGetButton = new ui::Button(ui::Button::Type::Custom,
                                         ui::Rect(codeButtonX, (kRegistRowHeight - kRegistCodeButtonHeight) / 2,
                                                  kRegistCodeButtonWidth, kRegistCodeButtonHeight));
    m_authCodeGetButton->setTitle(kRegistGetCode, ui::ControlStateNormal);
    m_authCodeGetButton->titleLabel()->setFont(ui::Font::systemFont(kRegistSmallFontSize + 1));
    m_authCodeGetButton->addTarget(ui::TouchUpInside, this, [this] { authButtonClick(); });
    codeRow->addSubview(m_authCodeGetButton);

    ui::View *secretRow = makeRow(kRegistTop + 2 * kRegistRowHeight, width, kRegistRowHeight);
    const double eyeX = width - kRegistMargin - kRegistEyeWidth;
    m_secretField = makeField(secretRow, ui::Rect(kRegistMargin, 0, eyeX - kRegistMargin, fieldHeight));
    // The password starts hidden, which matches the eye button's unselected state;
    // onChangeSecretShowType keeps the two in step.
    m_secretField->setSecureTextEntry(true);
    m_secretShowButton = new ui::Button(ui::Button::Type::Custom, ui::Rect(eyeX, 0, kRegistEyeWidth, fieldHeight));
    m_secretShowButton->addTarget(ui::TouchUpInside, this, [this] { onChangeSecretShowType(); });
    secretRow->addSubview(m_secretShowButton);

    ui::View *nickRow = makeRow(kRegistTop + 3 * kRegistRowHeight, width, kRegistRowHeight);
    m_nickName = makeField(nickRow, ui::Rect(kRegistMargin, 0, width - 2 * kRegistMargin, fieldHeight));

    // Strong lines close the group, light ones part its rows.
    addLine(phoneRow, ui::Rect(0, 0, width, 0.5), true);
    // The light lines start at the margin and run to the right edge. The nickname row is left out
    // because it closes the group with a full-width line.
    for (ui::View *row : {phoneRow, codeRow, secretRow})
        addLine(row, ui::Rect(kRegistMargin, kRegistRowHeight - 0.5, width - kRegistMargin, 0.5), false);
    addLine(nickRow, ui::Rect(0, kRegistRowHeight - 0.5, width, 0.5), true);
}

void KXRegistVC::buildSexRow(double width)
{
    // The row starts at 20 + 4 * 45 + 10 = 210 and is made at its full height; placeTail shortens
    // it when no sex is required.
    m_sexBg = makeRow(kRegistTop + 4 * kRegistRowHeight + kRegistGap, width, kRegistSexHeight);
    auto *title = new ui::Label(ui::Rect(kRegistMargin, 0, kRegistSexLabelWidth, kRegistSexShortHeight));
    title->setText(kRegistSexTitle);
    title->setFont(ui::Font::systemFont(kRegistFontSize));
    m_sexBg->addSubview(title);
    // Kept in the text colour like the phone prefix.
    m_textLabels.emplace_back(title);
    double x = kRegistMargin + kRegistSexLabelWidth;
    // The pairs carry the addresses of the two members, so one loop can make both buttons and
    // store each in its own place. The first lands at x 65, the second at 65 + 70 + 10 = 145.
    for (const auto &[button, text] : {std::pair{&m_boyBtn, kRegistBoy}, std::pair{&m_girlBtn, kRegistGirl}}) {
        auto *sex = new ui::Button(ui::Button::Type::Custom, ui::Rect(x, 0, kRegistSexButtonWidth, kRegistSexShortHeight));
        sex->setTitle(text, ui::ControlStateNormal);
        sex->titleLabel()->setFont(ui::Font::systemFont(kRegistFontSize));
        sex->setTitleEdgeInsets(ui::EdgeInsets(0, 6, 0, 0));
        // The button is captured along with the screen, so the shared handler knows which of the
        // two was tapped.
        sex->addTarget(ui::TouchUpInside, this, [this, sex] { sexButtonClick(sex); });
        m_sexBg->addSubview(sex);
        *button = sex;
        x += kRegistSexButtonWidth + kRegistGap;
    }
    // The lower part of the row, 80 - 45 = 35 points high, holds the hint and its dividing line.
    // As one view it can be hidden in one step.
    m_sexSubBg = new ui::View(ui::Rect(0, kRegistSexShortHeight, width, kRegistSexHeight - kRegistSexShortHeight));
    m_sexBg->addSubview(m_sexSubBg);
    addLine(m_sexSubBg, ui::Rect(kRegistMargin, 0, width - kRegistMargin, 0.5), false);
    m_sexTips = new ui::Label(ui::Rect(kRegistMargin, 0, width - 2 * kRegistMargin, m_sexSubBg->frame().size.height));
    m_sexTips->setText(kRegistSexHint);
    m_sexTips->setFont(ui::Font::systemFont(kRegistSmallFontSize));
    m_sexSubBg->addSubview(m_sexTips);
    addLine(m_sexBg, ui::Rect(0, 0, width, 0.5), true);
}

// Makes the parts below the sex row with their widths and heights but all at y 0, since their
// places depend on the configuration switch.
void KXRegistVC::buildTail(double width)
{
    m_invaiteBg = makeRow(0, width, kRegistRowHeight);
    m_inviterID = makeField(m_invaiteBg, ui::Rect(kRegistMargin, 0, width - 2 * kRegistMargin, kRegistRowHeight));
    addLine(m_invaiteBg, ui::Rect(0, 0, width, 0.5), true);
    addLine(m_invaiteBg, ui::Rect(0, kRegistRowHeight - 0.5, width, 0.5), true);

    m_tipsLabel = new ui::Label(ui::Rect(kRegistMargin, 0, width - 2 * kRegistMargin, kRegistTipsHeight));
    m_tipsLabel->setText(kRegistInviterHint);
    m_tipsLabel->setFont(ui::Font::systemFont(kRegistSmallFontSize));
    m_scrollView->addSubview(m_tipsLabel);

    m_registerBtn =
        new ui::Button(ui::Button::Type::Custom, ui::Rect(kRegistMargin, 0, width - 2 * kRegistMargin, kRegistButtonHeight));
    m_registerBtn->setTitle(kRegistRegisterTitle, ui::ControlStateNormal);
    m_registerBtn->addTarget(ui::TouchUpInside, this, [this] { onGetregist(); });
    m_scrollView->addSubview(m_registerBtn);

    m_bottomView =
        new ui::Button(ui::Button::Type::Custom, ui::Rect(kRegistMargin, 0, width - 2 * kRegistMargin, kRegistBottomHeight));
    m_bottomView->setTitle(kRegistAgreementTitle, ui::ControlStateNormal);
    m_bottomView->titleLabel()->setFont(ui::Font::systemFont(kRegistSmallFontSize));
    m_bottomView->addTarget(ui::TouchUpInside, this, [this] { agreementBtnClick(); });
    m_scrollView->addSubview(m_bottomView);
}

// Stacks the tail downwards, each part from the bottom edge of the one before. The order matters:
// a part placed before its predecessor would be measured from the old position.
void KXRegistVC::placeTail()
{
    const bool sexRequired = KXAppEngine::boolForUCMKey(kRegistSexSwitch);
    const RegistTailMetrics &metrics = sexRequired ? kRegistTailWithSex : kRegistTailWithoutSex;
    ui::Rect sexFrame = m_sexBg->frame();
    sexFrame.size.height = metrics.sexHeight;
    m_sexBg->setFrame(sexFrame);
    // The hint area begins where the shortened row ends, so it is hidden to keep it from showing
    // below the row.
    m_sexSubBg->setHidden(!sexRequired);
    m_sexTips->setHidden(!sexRequired);
    setRegistY(m_invaiteBg, registBottom(m_sexBg) + metrics.inviterGap);
    setRegistY(m_tipsLabel, registBottom(m_invaiteBg) + metrics.tipsGap);
    setRegistY(m_registerBtn, registBottom(m_tipsLabel) + metrics.registerGap);
    setRegistY(m_bottomView, registBottom(m_registerBtn) + metrics.bottomGap);
}

// Sets texts and colour together. The colour is looked up once and handed over as a plain value,
// so viewSwitchTheme has to call this again for the placeholders to follow the theme.
void KXRegistVC::setHolders()
{
    const QColor color = KXAppEngine::colorForColorKey(kRegistPlaceholderKey);
    const std::pair<ui::TextField *, QString> holders[] = {
        {m_phoneNumber, kRegistPhonePlaceholder}, {m_authCode, kRegistCodePlaceholder},
        {m_secretField, kRegistSecretPlaceholder}, {m_nickName, kRegistNickPlaceholder},
        {m_inviterID, kRegistInviterPlaceholder}};
    for (const auto &[field, text] : holders) {
        field->setPlaceholder(text);
        field->setPlaceholderColor(color);
    }
}

// Runs at load and at each theme switch on the same views, so it may only set values and must not
// add views or list entries.
void KXRegistVC::fixColors()
{
    kxconfig::setConfigBackground(view(), kRegistBackgroundKey);
    for (ui::Button *button : {m_authCodeGetButton.data(), m_registerBtn.data()}) {
        kxconfig::setConfigStyle(button, kRegistButtonStyle);
        kxconfig::setConfigNText(button, kRegistButtonTitleKey);
        // The disabled state needs its own text colour because both buttons spend time disabled:
        // one until the form is filled, the other during the count-down.
        kxconfig::setConfigDText(button, kRegistButtonTitleKey);
    }
    kxconfig::setConfigNText(m_bottomView, kRegistBottomTitleKey);
    for (ui::TextField *field : {m_phoneNumber.data(), m_authCode.data(), m_secretField.data(), m_nickName.data(),
                                 m_inviterID.data()}) {
        // Lets the colour of the row show through the field.
        field->setBackgroundColor(Qt::transparent);
        kxconfig::setConfigText(field, kRegistTextKey);
    }
    kxconfig::setConfigText(m_phoneHead, kRegistTextKey);
    m_secretShowButton->setImage(ui::imageNamed(kRegistEyePicture), ui::ControlStateNormal);
    m_secretShowButton->setImage(ui::imageNamed(kRegistEyeOpenPicture), ui::ControlStateSelected);
    for (const QPointer<ui::Label> &label : m_textLabels)
        kxconfig::setConfigText(label, kRegistTextKey);
    // The pictures have night variants, looked up again at each switch.
    for (const auto &[sex, picture] : {std::pair{m_boyBtn.data(), kRegistSexBoyPicture},
                                       std::pair{m_girlBtn.data(), kRegistSexGirlPicture}}) {
        // Both buttons share the unselected picture and differ only in the selected one.
        sex->setImage(ui::imageNamed(kRegistSexOffPicture), ui::ControlStateNormal);
        sex->setImage(ui::imageNamed(picture), ui::ControlStateSelected);
        kxconfig::setConfigNText(sex, kRegistTextKey);
        kxconfig::setConfigSText(sex, kRegistSexSelectedKey);
    }
    for (const QPointer<ui::View> &line : m_lightLines)
        kxconfig::setConfigBackground(line, kRegistLightLineKey);
    for (const QPointer<ui::View> &line : m_hardLines)
        kxconfig::setConfigBackground(line, kRegistHardLineKey);
    for (const QPointer<ui::View> &row : m_textBgs)
        kxconfig::setConfigBackground(row, kRegistRowKey);
    // This view was not made by makeRow and is not in the row list, so it is coloured separately.
    kxconfig::setConfigBackground(m_sexSubBg, kRegistRowKey);
    kxconfig::setConfigText(m_tipsLabel, kRegistPlaceholderKey);
    kxconfig::setConfigText(m_sexTips, kRegistPlaceholderKey);
}

void KXRegistVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // Before the view is loaded there are no parts to colour; viewDidLoad does it when they exist.
    if (!isViewLoaded())
        return;
    fixColors();
    setHolders();
}

// --- Editing --------------------------------------------------------------------

void KXRegistVC::wireField(ui::TextField *field)
{
    // The edit is judged before it is applied, and the field goes along because all fields share
    // one set of rules.
    field->setShouldChangeCharacters(this, [this, field](ui::TextRange range, const QString &replacement) {
        return shouldChange(field, range.location, range.length, replacement);
    });
    field->setDidBeginEditing(this, [this, field] { scrollFieldIntoView(field); });
    field->setShouldReturn(this, [this, field] {
        // Return leads from the phone or the code to the password, then to the nickname and the
        // inviter, and closes the keyboard there. The code field is passed over.
        if (field == m_phoneNumber || field == m_authCode)
            m_secretField->becomeFirstResponder();
        else if (field == m_secretField)
            m_nickName->becomeFirstResponder();
        else if (field == m_nickName)
            m_inviterID->becomeFirstResponder();
        else
            view()->endEditing(true);
        return false;
    });
    // The inviter is made last, so which field ends is asked when it ends.
    field->setDidEndEditing(this, [this, field] {
        if (field == m_inviterID)
            ui::Animation::animate(kRegistScrollBackSeconds, [this] { setRegistY(m_scrollView, 0); });
    });
}

// Decides on an edit while the field still holds its old text, and updates the filled flags as a
// side effect. Refused edits return before the flags are touched, so these keep describing the
// text that stays in the field.
bool KXRegistVC::shouldChange(ui::TextField *field, int location, int length, const QString &replacement)
{
    const QString current = field->text();
    if (replacement == QStringLiteral(" "))
        return false;
    // The text as it would be once the edit is applied, built on a copy. For a nickname of 10
    // characters, replacing 3 of them with 3 others gives 10 and passes; adding 2 to a nickname of
    // 9 gives 11 and is refused.
    const QString after = QString(current).replace(location, length, replacement);
    if (field == m_nickName && after.size() > kRegistNickLimit)
        return false;
    // With 11 characters in the field only deletions go through.
    if (field == m_phoneNumber && current.size() >= kRegistPhoneLength && !replacement.isEmpty())
        return false;
    if (field == m_secretField && current.size() + replacement.size() > kRegistSecretLimit) {
        ui::Toast::showInfo(kRegistSecretTooLong);
        return false;
    }
    // Taken from the coming text, not the current one: deleting the last character has to clear
    // the flag at once. The inviter has no flag because it is optional.
    const bool filled = !after.isEmpty();
    if (field == m_phoneNumber)
        m_isPhoneNum = filled;
    else if (field == m_authCode)
        m_isAuthNum = filled;
    else if (field == m_secretField)
        m_isSecret = filled;
    else if (field == m_nickName)
        m_isNickName = filled;
    updateRegisterButton();
    return true;
}

void KXRegistVC::updateRegisterButton()
{
    // Only tells whether the four fields hold something; whether the phone, nickname and password
    // are valid is checked in onGetregist.
    m_registerBtn->setEnabled(m_isPhoneNum && m_isAuthNum && m_isSecret && m_isNickName);
}

void KXRegistVC::scrollFieldIntoView(ui::TextField *field)
{
    // In the scroll view's own coordinates, which are the content's.
    const double top = field->convertPointToView(ui::Point(0, 0), m_scrollView).y;
    // Brings the edited field 20 points below the top of the scroll view. The password row starts
    // at 110, so its offset is 90; the phone row starts at 20 and gives 0.
    m_scrollView->setContentOffset(ui::Point(0, top - kRegistFieldTopMargin), true);
}

void KXRegistVC::onTap() { view()->endEditing(true); }

void KXRegistVC::onChangeSecretShowType()
{
    // Selected means the password is readable, so the line below has to use the state after the
    // switch.
    m_secretShowButton->setSelected(!m_secretShowButton->isSelected());
    m_secretField->setSecureTextEntry(!m_secretShowButton->isSelected());
    // Writes the text back without spaces. shouldChange turns away an edit that is a single space,
    // but a longer pasted text can contain some.
    m_secretField->setText(m_secretField->text().remove(QLatin1Char(' ')));
}

void KXRegistVC::sexButtonClick(ui::Button *sender)
{
    // The two buttons work as a pair: a tap on the selected one changes nothing, so once a sex is
    // chosen there is no way back to none.
    if (sender->isSelected())
        return;
    sender->setSelected(true);
    (sender == m_boyBtn ? m_girlBtn : m_boyBtn)->setSelected(false);
}

void KXRegistVC::agreementBtnClick()
{
    // The page gets its address, tool setting and title as values by name, because the class is
    // known here only by its string.
    KXNamedScreen::push(navigationController(), kRegistBrowserClass,
                        {{QStringLiteral("url"), KXForgetPassPhone::agreementUrl()},
                         {QStringLiteral("isShowTool"), false},
                         {QStringLiteral("title"), kRegistAgreementPageTitle}});
}

// Used by the back button and by the timer after a registration, so both ways out close the modal
// alike.
void KXRegistVC::onCancel()
{
    view()->endEditing(true);
    dismissViewControllerAnimated(true);
}

// --- The code and its count-down ------------------------------------------------------

void KXRegistVC::authButtonClick()
{
    // One request at a time: a second tap while one runs is ignored.
    if (m_requestHandle != -1)
        return;
    // Counted before the number is checked, so taps with an invalid number are included.
    analytics::AnalyticsClient::shared().event(QStringLiteral("register_getVerify"));
    view()->endEditing(true);
    const QString phone = m_phoneNumber->text();
    if (!kxstring::isValidateMobile(phone)) {
        ui::Toast::showInfo(kRegistBadPhone);
        return;
    }
    ui::Toast::show();
    QPointer<KXRegistVC> self(this);
    // The handle marks a request as running, for this button and the register button, until one of
    // the two answers sets it back to -1.
    m_requestHandle = KXAccountRequests::userGetregistcodeWithPhone(
        phone,
        [self](const KXResponse &, int) {
            if (!self)
                return;
            self->m_requestHandle = -1;
            ui::Toast::showInfo(kRegistCodeSent);
            // The count-down begins only after the code was sent; after a failure the button stays
            // enabled and can be tapped again.
            self->ButtonStatusChange();
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            self->m_requestHandle = -1;
            ui::Toast::dismiss();
        });
}

void KXRegistVC::ButtonStatusChange()
{
    // The remaining seconds are set as the title of the disabled state, so they show only while
    // the button is disabled.
    m_authCodeGetButton->setEnabled(false);
    m_timeout = CountDownStart;
    m_authCodeGetButton->setTitle(kRegistResend.arg(m_timeout), ui::ControlStateDisabled);
    m_authCodeTimer->start(kRegistTickMs, true, [this] { sudoTimer(); });
}

void KXRegistVC::sudoTimer()
{
    // Compares the value before the decrement: at 3 the title becomes 2 and the wait goes on, at 2
    // the button is released. The last number shown is therefore 2.
    const long before = m_timeout--;
    if (before > 2) {
        m_authCodeGetButton->setTitle(kRegistResend.arg(m_timeout), ui::ControlStateDisabled);
        m_authCodeGetButton->setEnabled(false);
        return;
    }
    m_authCodeGetButton->setEnabled(true);
    m_authCodeGetButton->setTitle(kRegistGetCode, ui::ControlStateNormal);
    m_authCodeTimer->stop();
}

// --- Registering -----------------------------------------------------------------

QString KXRegistVC::chosenSex(bool *missing) const
{
    *missing = false;
    // Sent as "1" for the first button and "2" for the second. With neither selected the answer is
    // "1" as well, and the flag tells whether that counts as missing: with the switch on
    // registration stops, with it off "1" is sent.
    if (m_boyBtn->isSelected())
        return QStringLiteral("1");
    if (m_girlBtn->isSelected())
        return QStringLiteral("2");
    *missing = KXAppEngine::boolForUCMKey(kRegistSexSwitch);
    return QStringLiteral("1");
}

void KXRegistVC::onGetregist()
{
    // The handle is shared with the code request, so registering also waits until that one has
    // answered.
    if (m_requestHandle != -1)
        return;
    view()->endEditing(true);
    const QString phone = m_phoneNumber->text();
    const QString nickname = m_nickName->text();
    const QString secret = m_secretField->text();
    bool sexMissing = false;
    const QString sex = chosenSex(&sexMissing);
    QString problem;
    // The first check that fails decides the message, so one problem is shown at a time. An empty
    // nickname is asked for before the length check, which would otherwise catch it with a less
    // fitting text.
    if (!kxstring::isValidateMobile(phone))
        problem = kRegistBadPhone;
    else if (nickname.isEmpty())
        problem = kRegistNoNick;
    else if (nickname.size() < kRegistNickMinimum || nickname.size() > kRegistNickLimit)
        problem = kRegistNickLength;
    else if (!kxstring::isValidPassword(secret))
        problem = kRegistBadSecret;
    else if (sexMissing)
        problem = kRegistNoSex;
    if (!problem.isEmpty()) {
        ui::Toast::showInfo(problem);
        return;
    }
    // Counted only after the checks have passed, unlike the event for the code.
    analytics::AnalyticsClient::shared().event(QStringLiteral("register_register"));
    ui::Toast::show();
    QPointer<KXRegistVC> self(this);
    // The code and the inviter go out as typed; the inviter may be empty.
    m_requestHandle = KXAccountRequests::userRegisterWithPhone(
        phone, nickname, secret, sex, m_authCode->text(), m_inviterID->text(),
        [self](const KXResponse &response, int) {
            if (self)
                self->registerSucceeded(response.map());
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_requestHandle = -1;
            ui::Toast::showError(error.userInfo().value(QStringLiteral("message")).toString());
        });
}

void KXRegistVC::registerSucceeded(const QVariantMap &reply)
{
    m_requestHandle = -1;
    ui::Toast::showSuccess(kRegistDone);
    // The earlier user is cleared before the new one is taken from the reply; the other way round
    // the clearing would hit the new user.
    KXUser::clear();
    KXUser::setUserInfo(reply.value(QStringLiteral("data")));
    // A single shot after one second, which leaves the success message visible for a moment before
    // the modal closes.
    m_closeTimer->start(kRegistCloseDelayMs, false, [this] { onCancel(); });
}
