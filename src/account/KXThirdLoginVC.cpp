/*
 * Runs the sign-up form from its first layout to the closing of the screen. viewDidLoad builds the
 * rows, wires the fields and then either opens the password row (plain mode) or asks the server
 * about the prefilled nickname (social mode). onSend validates locally, submitChecked has the
 * server check the nickname, and registerSocial or normalRegist creates the account, stores the
 * user and schedules the close. Social mode gathers its values in m_info, while plain mode reads
 * the fields again when it registers. Server callbacks hold the screen through a QPointer or not
 * at all, since a reply can outlive it.
 */
#include "account/KXThirdLoginVC.h"

#include "account/KXAccountRequests.h"
#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxstring.h"
#include "core/kxthemeimage.h"
#include "network/KXResponse.h"
#include "widgets/KXAlertView.h"
#include "core/LineView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Timer.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QTextBoundaryFinder>

namespace {

// The bool exists to make registerClass run during static initialisation; nothing reads it, hence
// maybe_unused.
[[maybe_unused]] const bool kThirdLoginVCRegistered =
    fnd::ClassRegistry::registerClass<KXThirdLoginVC, ui::ViewController>(QStringLiteral("KXThirdLoginVC"));

const QString kThirdLoginNoNickname = QStringLiteral("没有昵称怎么一起玩耍");
const QString kThirdLoginNicknameLength = QStringLiteral("昵称太短小(3~10个字符)");
const QString kThirdLoginNicknameDigits = QStringLiteral("昵称不能为纯数字");
const QString kThirdLoginNicknameOdd = QStringLiteral("昵称不能包含奇怪的字符");
const QString kThirdLoginNoSex = QStringLiteral("性别没选哦");
const QString kThirdLoginBadPassword = QStringLiteral("请输入6~20位密码，数字或字母");
const QString kThirdLoginNicknameTaken = QStringLiteral("昵称不可用");
const QString kThirdLoginRequestFailed = QStringLiteral("请求失败");
const QString kThirdLoginRegistered = QStringLiteral("注册成功");
const QString kThirdLoginRegisterFailed = QStringLiteral("注册失败");

const QString kThirdLoginManImage = QStringLiteral("注册_男未选中");
const QString kThirdLoginManSelectedImage = QStringLiteral("注册_男选中");
const QString kThirdLoginWomanImage = QStringLiteral("注册_女未选中");
const QString kThirdLoginWomanSelectedImage = QStringLiteral("注册_女选中");

constexpr double kThirdLoginRowHeight = 50;
constexpr double kThirdLoginTop = 10;
constexpr double kThirdLoginGap = 10;
constexpr double kThirdLoginInset = 15;
constexpr double kThirdLoginHintHeight = 30;
constexpr double kThirdLoginButtonGap = 20;
constexpr double kThirdLoginButtonHeight = 44;
// Space kept free under the submit button when viewWillAppear sizes the scroll content.
constexpr double kThirdLoginBottomRoom = 54;
constexpr double kThirdLoginLabelWidth = 70;
constexpr double kThirdLoginFontSize = 15;
constexpr double kThirdLoginRestoreDuration = 0.2;
constexpr double kThirdLoginFocusLift = 20;
constexpr int kThirdLoginDismissDelayMs = 1000;
// The upper bound is NicknameMaxLength. Both count UTF-16 units, and the texts that spell out 3
// and 10 (the length toast and the field's placeholder) have to change with them.
constexpr int kThirdLoginNicknameMin = 3;

// One flag drives both sides of the rule: buildSexRow hides the row when it is off, and chosenSex
// insists on a choice when it is on.
bool thirdLoginSexRequired() { return KXAppEngine::boolForUCMKey(QStringLiteral("f_verify_sex")); }

bool thirdLoginReplyIsDictionary(const KXResponse &response)
{
    return response.isRecord() || response.object().typeId() == QMetaType::QVariantMap;
}

// A UTF-16 unit or pair of the sequence, as the nickname rule reads it.
bool thirdLoginSequenceIsEmoji(const QString &sequence)
{
    // at(0) needs a non-empty sequence; isContainsEmoji passes at least one unit each time.
    const char16_t h = sequence.at(0).unicode();
    if (h >= 0xD800 && h <= 0xDBFF) {
        // A high surrogate with nothing after it has no code point to test.
        if (sequence.size() < 2)
            return false;
        // Example: the pair D83D DE00 joins to U+1F600, which lies inside the range, so the
        // nickname is refused.
        const char32_t point = QChar::surrogateToUcs4(h, sequence.at(1).unicode());
        return point >= 0x1D000 && point <= 0x1F77F;
    }
    // The first range takes in more than pictures: an arrow such as U+2192 is refused too. U+263B
    // is the one exception inside it.
    if ((h >= 0x2100 && h <= 0x27FF && h != 0x263B) || (h >= 0x2B05 && h <= 0x2B07) || (h >= 0x2934 && h <= 0x2935)
        || (h >= 0x3297 && h <= 0x3299))
        return true;
    static const QList<char16_t> singles = {0x00A9, 0x00AE, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55, 0x3030, 0x303D};
    if (singles.contains(h))
        return true;
    // Catches a base character directly followed by the enclosing keycap U+20E3, where the base
    // itself, say the digit 1, is harmless.
    return sequence.size() > 1 && sequence.at(1).unicode() == 0x20E3;
}

} // namespace

// Only stores the arguments; the controls stay null until viewDidLoad. With thirdLogin true, info
// has to hold a map, because viewDidLoad and registerSocial write into it without testing it.
KXThirdLoginVC::KXThirdLoginVC(bool nickEnable, const std::optional<QVariantMap> &info, bool thirdLogin)
    : m_nickEnable(nickEnable), m_info(info), m_thirdLogin(thirdLogin)
{
}

KXThirdLoginVC::~KXThirdLoginVC() = default;

bool KXThirdLoginVC::isContainsEmoji(const QString &text)
{
    // Walks the text by grapheme, so a surrogate pair reaches the test as a whole. The test looks
    // at the start of each cluster, not at marks or joined characters further in.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        // The finder returns -1 when it has no further boundary. Taking the rest of the text then
        // keeps the loop moving forward and ending.
        if (end <= start)
            end = text.size();
        if (thirdLoginSequenceIsEmoji(text.mid(start, end - start)))
            return true;
        start = end;
    }
    return false;
}

// ---- building ------------------------------------------------------------------------

void KXThirdLoginVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_endUpdate = true;
    // The order matters: placeRows reads frames made by both builders, and fixColors and
    // wireFields use the controls directly.
    buildRows();
    buildButtons();
    fixColors();
    wireFields();
    // Without info, or without a nickname in it, the field starts empty. A longer prefilled name
    // is not cut at this point; onSend checks the length again.
    m_textField->setText(m_info ? m_info->value("nickname").toString() : QString());
    placeRows();
    if (m_thirdLogin) {
        // The phone and the code are copied into the map here, so in social mode the opener must
        // set both before the view loads. Plain mode reads the members when it registers.
        m_info->insert("phone", m_phoneNum);
        m_info->insert("code", m_authCode);
        // Checks the prefilled nickname, so it has to come after setText.
        checkUserEnable();
    } else {
        // Plain mode requires a password, so the row is opened at once and without animation.
        updateFrameNeedAnimation(false);
    }
}

void KXThirdLoginVC::buildRows()
{
    const ui::Rect screen = ui::Screen::bounds();
    const double width = screen.width();
    m_scrollView = new ui::ScrollView(view()->bounds());
    m_scrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(m_scrollView);
    // Added before the rows, so it lies beneath them and gets just the taps that miss them; such a
    // tap closes the keyboard.
    auto *backgroundTap = new ui::Button(ui::Button::Type::Custom, ui::Rect(0, 0, width, screen.height()));
    backgroundTap->addTarget(ui::TouchUpInside, this, [this] { view()->endEditing(true); });
    m_scrollView->addSubview(backgroundTap);

    // The block stays two rows high even when the sex row is hidden. placeRows then moves the rows
    // below up over its lower half; they are added later and so lie on top.
    m_baseView = new ui::View(ui::Rect(0, kThirdLoginTop, width, 2 * kThirdLoginRowHeight));
    m_scrollView->addSubview(m_baseView);
    auto *nameRow = new ui::View(ui::Rect(0, 0, width, kThirdLoginRowHeight));
    m_baseView->addSubview(nameRow);
    m_textBgs.append(nameRow);
    m_enAlbeNameLbl = new ui::Label(ui::Rect(kThirdLoginInset, 0, kThirdLoginLabelWidth, kThirdLoginRowHeight));
    m_enAlbeNameLbl->setText(QStringLiteral("昵称"));
    m_enAlbeNameLbl->setFont(ui::Font::systemFont(kThirdLoginFontSize));
    nameRow->addSubview(m_enAlbeNameLbl);
    m_textField = makeField(nameRow, QStringLiteral("起个独一无二的昵称（3～10）"),
                            kThirdLoginInset * 2 + kThirdLoginLabelWidth);
    auto *nameLine = new ui::View(ui::Rect(0, kThirdLoginRowHeight - 0.5, width, 0.5));
    nameRow->addSubview(nameLine);
    // fixColors colours separators and row backgrounds through these lists, so a new line that is
    // not appended to one of them, or named there, gets no theme colour.
    m_lightLines.append(nameLine);
    buildSexRow();

    m_pwdBody = new ui::View(ui::Rect(0, 0, width, kThirdLoginRowHeight));
    // Stays hidden until updateFrameNeedAnimation opens it; until then the hint button takes its
    // place.
    m_pwdBody->setHidden(true);
    m_scrollView->addSubview(m_pwdBody);
    m_pwdTextField = makeField(m_pwdBody, QStringLiteral("密码（6-20 位 由数字和字母构成）"), kThirdLoginInset);
    m_pwdTextField->setSecureTextEntry(true);
    m_pwdLine = new LineView(ui::Rect(0, kThirdLoginRowHeight - 0.5, width, 0.5));
    m_pwdBody->addSubview(m_pwdLine);

    m_invitBg = new ui::View(ui::Rect(0, 0, width, kThirdLoginRowHeight));
    m_scrollView->addSubview(m_invitBg);
    m_invateField = makeField(m_invitBg, QStringLiteral("邀请者ID (没有可不填)"), kThirdLoginInset);
    auto *invitLine = new ui::View(ui::Rect(0, kThirdLoginRowHeight - 0.5, width, 0.5));
    m_invitBg->addSubview(invitLine);
    m_hardLines.append(invitLine);
}

ui::TextField *KXThirdLoginVC::makeField(ui::View *row, const QString &placeholder, double left)
{
    // The width is what remains between left and the right inset: in a 375 wide row the nickname
    // field starts at 100 and is 375 - 100 - 15 = 260 wide. The height stops 0.5 short to leave
    // the separator visible.
    auto *field = new ui::TextField(
        ui::Rect(left, 0, row->frame().width() - left - kThirdLoginInset, kThirdLoginRowHeight - 0.5));
    field->setPlaceholder(placeholder);
    field->setFont(ui::Font::systemFont(kThirdLoginFontSize));
    field->setBackgroundColor(Qt::transparent);
    field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    row->addSubview(field);
    return field;
}

void KXThirdLoginVC::buildSexRow()
{
    // Needs m_baseView, so buildRows calls this after creating it.
    const double width = m_baseView->frame().width();
    m_sexBg = new ui::View(ui::Rect(0, kThirdLoginRowHeight, width, kThirdLoginRowHeight));
    m_baseView->addSubview(m_sexBg);
    // Each entry points at the member that receives its button, so one loop builds both halves.
    // Neither button starts out selected.
    const struct {
        QPointer<ui::Button> *button;
        QString title, image, selectedImage, colour;
        double x;
    } choices[] = {{&m_manBTN, QStringLiteral("男"), kThirdLoginManImage, kThirdLoginManSelectedImage,
                    QStringLiteral("51b6fd"), 0},
                   {&m_womanBTN, QStringLiteral("女"), kThirdLoginWomanImage, kThirdLoginWomanSelectedImage,
                    QStringLiteral("fd8ec5"), width / 2}};
    for (const auto &c : choices) {
        auto *button = new ui::Button(ui::Button::Type::Custom, ui::Rect(c.x, 0, width / 2, kThirdLoginRowHeight - 0.5));
        button->setTitle(c.title, ui::ControlStateNormal);
        button->setImage(kxthemeimage::sw_theme_imageNamed(c.image), ui::ControlStateNormal);
        button->setImage(kxthemeimage::sw_theme_imageNamed(c.selectedImage), ui::ControlStateSelected);
        button->setTitleColor(kxcolor::kx_colorWithHexString(c.colour), ui::ControlStateSelected);
        button->setTitleEdgeInsets(ui::EdgeInsets{0, 8, 0, 0});
        button->addTarget(ui::TouchUpInside, this, [this, button] { sexButtonClick(button); });
        m_sexBg->addSubview(button);
        *c.button = button;
    }
    m_sexMidLine = new LineView(ui::Rect(width / 2, 12, 0.5, kThirdLoginRowHeight - 24));
    m_sexBg->addSubview(m_sexMidLine);
    auto *sexLine = new ui::View(ui::Rect(0, kThirdLoginRowHeight - 0.5, width, 0.5));
    m_sexBg->addSubview(sexLine);
    m_hardLines.append(sexLine);
    // The row is hidden rather than left out, so chosenSex, fixColors and placeRows can use its
    // controls in either case.
    m_sexBg->setHidden(!thirdLoginSexRequired());
}

void KXThirdLoginVC::buildButtons()
{
    const double width = ui::Screen::bounds().width();
    // The tops of both buttons are 0 for now; placeRows sets them.
    m_hintBtn = new ui::Button(ui::Button::Type::Custom, ui::Rect(kThirdLoginInset, 0, width / 2, kThirdLoginHintHeight));
    m_hintBtn->setTitle(QStringLiteral("设置登录密码（选填）"), ui::ControlStateNormal);
    m_hintBtn->titleLabel()->setFont(ui::Font::systemFont(kThirdLoginFontSize - 2));
    m_hintBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    m_hintBtn->addTarget(ui::TouchUpInside, this, [this] { hintFunc(); });
    m_scrollView->addSubview(m_hintBtn);

    m_loginBTN = new ui::Button(ui::Button::Type::Custom,
                                ui::Rect(kThirdLoginInset, 0, width - 2 * kThirdLoginInset, kThirdLoginButtonHeight));
    m_loginBTN->setTitle(QStringLiteral("完成"), ui::ControlStateNormal);
    m_loginBTN->addTarget(ui::TouchUpInside, this, [this] { onSend(); });
    m_scrollView->addSubview(m_loginBTN);
}

// Rows below the upper block, where they stand while the password row is hidden.
void KXThirdLoginVC::placeRows()
{
    // Example with the sex row: the block ends at 10 + 100 = 110, so top is 120, the inviter row
    // starts at 120 + 30 + 10 = 160 and the submit button at 160 + 50 + 20 = 230.
    double top = m_baseView->frame().maxY() + kThirdLoginGap;
    // A hidden sex row gives its 50 back: 110 - 50 + 10 = 70.
    if (m_sexBg->isHidden())
        top = m_baseView->frame().maxY() - m_sexBg->frame().height() + kThirdLoginGap;
    ui::Rect pwd = m_pwdBody->frame();
    pwd.origin.y = top;
    m_pwdBody->setFrame(pwd);
    ui::Rect hint = m_hintBtn->frame();
    // The hint and the password row share one top because just one of them is visible at a time.
    // The rows below are placed by the hint's height of 30, not the password row's 50.
    hint.origin.y = top;
    m_hintBtn->setFrame(hint);
    ui::Rect invit = m_invitBg->frame();
    invit.origin.y = hint.maxY() + kThirdLoginGap;
    m_invitBg->setFrame(invit);
    ui::Rect button = m_loginBTN->frame();
    button.origin.y = invit.maxY() + kThirdLoginButtonGap;
    m_loginBTN->setFrame(button);
}

void KXThirdLoginVC::wireFields()
{
    m_textField->setShouldChangeCharacters(this, [this](ui::TextRange range, const QString &replacement) {
        return nicknameShouldChange(range.location, range.length, replacement);
    });
    m_textField->setDidChange(this, [this] { textFieldDidChange(); });
    m_pwdTextField->setShouldChangeCharacters(this, [this](ui::TextRange range, const QString &replacement) {
        // Computes the length after the edit. With 19 characters, inserting two gives 21 and the
        // whole edit is refused, whereas the nickname field keeps what fits. Edits that shorten
        // the text pass at any length.
        const int newLength = int(m_pwdTextField->text().size()) - range.length + int(replacement.size());
        return newLength < int(m_pwdTextField->text().size()) || newLength <= PasswordMaxLength;
    });
    m_textField->setShouldReturn(this, [this] {
        // In social mode the password row may still be hidden, so Return just ends editing; in
        // plain mode it moves on to the password.
        if (m_thirdLogin)
            m_textField->resignFirstResponder();
        else
            m_pwdTextField->becomeFirstResponder();
        return false;
    });
    m_pwdTextField->setShouldReturn(this, [this] {
        m_pwdTextField->resignFirstResponder();
        return false;
    });
    m_invateField->setShouldReturn(this, [] { return false; });
    for (ui::TextField *field : {m_textField.data(), m_pwdTextField.data(), m_invateField.data()}) {
        field->setDidBeginEditing(this, [this, field] { scrollToField(field); });
        field->setDidEndEditing(this, [this] { restoreScroll(); });
    }
}

void KXThirdLoginVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kxleftbarbuttonitem::BackImage, kxleftbarbuttonitem::BackHighlightImage, kxleftbarbuttonitem::DefaultWidth, this,
        [this] { onBack(); }));
    // The login button's frame is final for the opening layout by now, since viewDidLoad has
    // placed the rows.
    const double width = ui::Screen::bounds().width();
    const double needed = m_loginBTN->frame().maxY() + kThirdLoginBottomRoom;
    const double height = m_scrollView->frame().height();
    // Always a little taller than the view, so the form can be pulled.
    m_scrollView->setContentSize(ui::Size(width, height > needed ? height + 1 : needed));
}

void KXThirdLoginVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // A registration finishing while the screen leaves keeps the login but
    // leaves the dialog alone.
    if (m_dismissTimer)
        m_dismissTimer->stop();
}

void KXThirdLoginVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The controls are null before the view loads, and viewDidLoad calls fixColors itself.
    if (isViewLoaded())
        fixColors();
}

void KXThirdLoginVC::fixColors()
{
    // Runs after the builders in viewDidLoad and again on a theme switch, so it must set colours
    // only and stay repeatable.
    kxconfig::setConfigBackground(view(), QStringLiteral("B3"));
    kxconfig::setConfigStyle(m_loginBTN, QStringLiteral("BT1"));
    kxconfig::setConfigDText(m_loginBTN, QStringLiteral("T4"));
    const QColor placeholder = KXAppEngine::colorForColorKey(QStringLiteral("T2"));
    for (ui::TextField *field : {m_textField.data(), m_pwdTextField.data(), m_invateField.data()}) {
        field->setPlaceholderColor(placeholder);
        kxconfig::setConfigText(field, QStringLiteral("T3"));
    }
    kxconfig::setConfigText(m_enAlbeNameLbl, QStringLiteral("T2"));
    kxconfig::setConfigNText(m_hintBtn, QStringLiteral("T5"));
    for (ui::Button *button : {m_manBTN.data(), m_womanBTN.data()})
        kxconfig::setConfigNText(button, QStringLiteral("T3"));
    for (ui::View *line : m_lightLines)
        kxconfig::setConfigBackground(line, QStringLiteral("L3"));
    kxconfig::setConfigBackground(m_sexMidLine, QStringLiteral("L3"));
    for (ui::View *line : m_hardLines)
        kxconfig::setConfigBackground(line, QStringLiteral("L2"));
    kxconfig::setConfigBackground(m_pwdLine, QStringLiteral("L2"));
    for (ui::View *row : m_textBgs)
        kxconfig::setConfigBackground(row, QStringLiteral("B2"));
    for (ui::View *row : {m_pwdBody.data(), m_invitBg.data(), m_sexBg.data()})
        kxconfig::setConfigBackground(row, QStringLiteral("B2"));
}

// ---- editing -------------------------------------------------------------------------

bool KXThirdLoginVC::nicknameShouldChange(int location, int length, const QString &replacement)
{
    // Marked text is an input method's unfinished composition, for instance pinyin letters longer
    // than the characters they become. It may pass the limit for now; textFieldDidChange cuts the
    // result. Edits that remove more than they add pass too, so a prefilled name over the limit
    // can be shortened.
    if (m_textField->markedTextRange().length > 0 || replacement.size() < length)
        return true;
    QString next = m_textField->text();
    next.replace(location, length, replacement);
    if (next.size() <= NicknameMaxLength)
        return true;
    // Puts in as much as fits and refuses the edit itself, so it is not applied a second time.
    // Example: pasting 5 characters after 8 makes 13, and the first 10 are kept.
    m_textField->setText(next.left(NicknameMaxLength));
    return false;
}

void KXThirdLoginVC::textFieldDidChange()
{
    // Enforces the limit once a composition has ended, which nicknameShouldChange let through.
    // Cutting while text is still marked would break the composition.
    if (m_textField->markedTextRange().length == 0 && m_textField->text().size() > NicknameMaxLength)
        m_textField->setText(m_textField->text().left(NicknameMaxLength));
}

void KXThirdLoginVC::scrollToField(ui::TextField *field)
{
    const double y = field->convertRectToView(field->bounds(), m_scrollView).y() + m_scrollView->contentOffset().y;
    QPointer<ui::ScrollView> scroll(m_scrollView);
    ui::Animation::animate(PasswordRowDuration, [scroll, y] {
        if (scroll)
            scroll->setContentOffset(ui::Point(0, y - kThirdLoginFocusLift));
    });
}

void KXThirdLoginVC::restoreScroll()
{
    // m_endUpdate is false while the animation runs, so a second field ending its editing in that
    // time starts no further one. The completion sets it back to true.
    if (!m_endUpdate)
        return;
    m_endUpdate = false;
    QPointer<KXThirdLoginVC> self(this);
    ui::Animation::animate(
        kThirdLoginRestoreDuration,
        [self] {
            if (!self)
                return;
            ui::Rect frame = self->m_scrollView->frame();
            frame.origin.y = 0;
            self->m_scrollView->setFrame(frame);
        },
        [self](bool) {
            if (self)
                self->m_endUpdate = true;
        });
}

void KXThirdLoginVC::sexButtonClick(ui::Button *button)
{
    // Tapping the chosen button changes nothing, so a choice can be switched but not cleared, and
    // at most one of the two is selected.
    if (button->isSelected())
        return;
    button->setSelected(true);
    (button == m_manBTN ? m_womanBTN : m_manBTN)->setSelected(false);
}

void KXThirdLoginVC::hintFunc() { updateFrameNeedAnimation(true); }

void KXThirdLoginVC::updateFrameNeedAnimation(bool animated)
{
    // Nothing sets this back to false. From here on onSend demands a valid password, so in social
    // mode tapping the hint turns the optional password into a required one.
    m_passwordShown = true;
    m_hintBtn->setHidden(true);
    m_pwdBody->setHidden(false);
    QPointer<KXThirdLoginVC> self(this);
    // Moves the rows below from the hint's height to the password row's. With the sex row shown,
    // the password row spans 120 to 170, so the inviter row goes to 180 and the submit button to
    // 250. It relies on placeRows having set the password row's top.
    const auto place = [self] {
        if (!self)
            return;
        ui::Rect invit = self->m_invitBg->frame();
        invit.origin.y = self->m_pwdBody->frame().maxY() + kThirdLoginGap;
        self->m_invitBg->setFrame(invit);
        ui::Rect button = self->m_loginBTN->frame();
        button.origin.y = invit.maxY() + kThirdLoginButtonGap;
        self->m_loginBTN->setFrame(button);
    };
    if (animated)
        ui::Animation::animate(PasswordRowDuration, place);
    else
        place();
}

// ---- requests ------------------------------------------------------------------------

void KXThirdLoginVC::checkUserEnable()
{
    ui::Toast::show();
    // An early notice about the prefilled nickname; it blocks nothing, and submitChecked asks
    // again on submission. The callbacks touch no member, so they may run after the screen is
    // gone.
    KXAccountRequests::usersService_thirduserNameExists(
        m_textField->text(), QString(),
        [](const KXResponse &response, int) {
            if (!thirdLoginReplyIsDictionary(response))
                return;
            // A true "data" means that the nickname can be used; submitChecked reads it the same
            // way.
            if (response.map().value("data").toBool())
                ui::Toast::dismiss();
            else
                ui::Toast::showInfo(kThirdLoginNicknameTaken);
        },
        [](const fnd::Error &error, int) { ui::Toast::showError(error.localizedDescription()); });
}

std::optional<QString> KXThirdLoginVC::chosenSex() const
{
    if (m_manBTN->isSelected())
        return QStringLiteral("1");
    if (m_womanBTN->isSelected())
        return QStringLiteral("2");
    // Reached with neither button selected. If a choice is required, the toast is shown here and
    // the caller just stops; otherwise "1" is sent, the same value as for m_manBTN.
    if (thirdLoginSexRequired()) {
        ui::Toast::showInfo(kThirdLoginNoSex);
        return std::nullopt;
    }
    return QStringLiteral("1");
}

void KXThirdLoginVC::onSend()
{
    // Closes the keyboard before the fields are read.
    view()->endEditing(true);
    const QString nickname = m_textField->text();
    QString problem;
    // The first rule that fails gives the message: "12" is reported as too short, "123" as digits
    // only. The empty case comes first to get its own text instead of the length one.
    if (nickname.isEmpty())
        problem = kThirdLoginNoNickname;
    else if (nickname.size() < kThirdLoginNicknameMin || nickname.size() > NicknameMaxLength)
        problem = kThirdLoginNicknameLength;
    else if (kxstring::isNumber(nickname))
        problem = kThirdLoginNicknameDigits;
    else if (isContainsEmoji(nickname) || kxstring::isContainsSpecialChar(nickname))
        problem = kThirdLoginNicknameOdd;
    if (!problem.isEmpty()) {
        ui::Toast::showInfo(problem);
        return;
    }
    // Plain mode may have no info; normalRegist does not read it.
    if (m_info) {
        m_info->insert("nickname", nickname);
        if (!m_invateField->text().isEmpty())
            m_info->insert("invitedId", m_invateField->text());
    }
    const std::optional<QString> sex = chosenSex();
    if (!sex)
        return;
    if (m_info)
        m_info->insert("sex", *sex);
    // A password row that was never opened is not checked, which is what makes the password
    // optional in social mode.
    if (m_passwordShown && !kxstring::isValidPassword(m_pwdTextField->text())) {
        ui::Toast::showInfo(kThirdLoginBadPassword);
        return;
    }
    analytics::AnalyticsClient::shared().event(QStringLiteral("register_success"));
    submitChecked();
}

void KXThirdLoginVC::submitChecked()
{
    ui::Toast::show();
    // The reply may come after the screen has gone. The toasts need no screen, so self is tested
    // only before its members are used.
    QPointer<KXThirdLoginVC> self(this);
    KXAccountRequests::usersService_thirduserNameExists(
        m_textField->text(), QString(),
        [self](const KXResponse &response, int) {
            if (!thirdLoginReplyIsDictionary(response)) {
                ui::Toast::showError(kThirdLoginRequestFailed);
                return;
            }
            const QVariantMap reply = response.map();
            if (!reply.value("data").toBool()) {
                // The server's reason; without one, the plain one.
                const QVariant message = reply.value("message");
                ui::Toast::showError(KXCommons::judgeNil(message) ? kThirdLoginNicknameTaken : message.toString());
                return;
            }
            if (!self)
                return;
            // The progress toast stays up here, as registerSocial dismisses it on its own reply.
            // The plain path dismisses it first, because chosenSex may show a hint and
            // normalRegist shows its own progress.
            if (self->m_thirdLogin) {
                self->registerSocial();
                return;
            }
            ui::Toast::dismiss();
            if (const std::optional<QString> sex = self->chosenSex())
                self->normalRegist(*sex);
        },
        [](const fnd::Error &error, int) { ui::Toast::showError(error.localizedDescription()); });
}

// Sends the whole of m_info: what the opener passed, the phone and code from viewDidLoad, the
// nickname and sex from onSend, and the entries added here.
void KXThirdLoginVC::registerSocial()
{
    // The map gets the MD5 digest, not the typed text. normalRegist hands its request the text as
    // typed, so the two calls are not interchangeable.
    if (m_passwordShown)
        m_info->insert("password", kxstring::md5(m_pwdTextField->text()));
    if (!KXCommons::judgeNil(m_invateField->text()))
        m_info->insert("invitationCode", m_invateField->text());
    QPointer<KXThirdLoginVC> self(this);
    // Copied out of the screen so that a failure can still be reported after the screen is
    // destroyed.
    const ResultBlock result = m_result;
    KXAccountRequests::usersService_registWithThirdPartInfo(
        m_info, QString(),
        [self, result](const KXResponse &response, int) {
            ui::Toast::dismiss();
            const QVariant data = response.map().value("data");
            // A reply without a user map counts as a failed registration and is reported as false.
            if (data.typeId() != QMetaType::QVariantMap) {
                if (result)
                    result(false);
                return;
            }
            if (KXCommons::judgeNil(data.toMap().value("nickname")))
                return;
            // The previous user is cleared before the new one is stored; the other way round the
            // new data would be lost. Both happen even if the screen is gone, and just the close
            // depends on self.
            KXUser::clear();
            KXUser::setUserInfo(data);
            ui::Toast::showSuccess(kThirdLoginRegistered);
            if (self)
                self->scheduleDismiss();
        },
        [result](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (result)
                result(false);
        });
}

// Works from the fields and from the phone and code the opener set; only the sex is handed in, as
// submitChecked has already resolved it.
void KXThirdLoginVC::normalRegist(const QString &sex)
{
    ui::Toast::show();
    QPointer<KXThirdLoginVC> self(this);
    KXAccountRequests::userRegisterWithPhone(
        m_phoneNum, m_textField->text(), m_pwdTextField->text(), sex, m_authCode, m_invateField->text(),
        [self](const KXResponse &response, int) {
            ui::Toast::showSuccess(kThirdLoginRegistered);
            KXUser::clear();
            KXUser::setUserInfo(response.map().value("data"));
            KXAppEngine::shareEngine().refreshSystemMessage();
            if (self)
                self->scheduleDismiss();
        },
        [](const fnd::Error &, int) { ui::Toast::showError(kThirdLoginRegisterFailed); });
}

void KXThirdLoginVC::scheduleDismiss()
{
    // A pending close is dropped first, so a repeated call restarts the full 1000 ms. Deleting
    // null is harmless on the first call. The screen is the new timer's parent, so the timer
    // cannot outlive it.
    delete m_dismissTimer;
    m_dismissTimer = new fnd::Timer(this);
    m_dismissTimer->start(kThirdLoginDismissDelayMs, false, [this] { delayDismiss(); });
}

void KXThirdLoginVC::delayDismiss()
{
    // A copy, because dismissing may destroy this screen before the completion runs. With a
    // navigation controller the result is reported after the dismissal, otherwise at once.
    const ResultBlock result = m_result;
    if (ui::NavigationController *navigation = navigationController())
        navigation->dismissViewControllerAnimated(true, [result] {
            if (result)
                result(true);
        });
    else if (result)
        result(true);
}

void KXThirdLoginVC::onBack()
{
    KXAlertView *alert = KXAlertView::alertTitle(LeaveTitle, QString());
    alert->addButton(StayTitle, {});
    QPointer<KXThirdLoginVC> self(this);
    // The alert can outlive the screen, so self and its navigation controller are tested before
    // popping. The stay button has an empty handler: the form keeps its contents.
    alert->addButton(LeaveButtonTitle, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self && self->navigationController())
            self->navigationController()->popViewControllerAnimated(true);
    });
    alert->show();
}
