/*
 * Edits a nickname in a dictionary that the opener may share, so a stored name reaches the opener
 * without a callback. The view is built once in viewDidLoad and filled from the dictionary; onSend
 * checks the text and writes it back, and does not close the screen. Closing is a separate path:
 * scheduleDelayDismiss arms the timer, delayDismiss closes and then calls the result block, and
 * viewWillDisappear stops a timer that is still waiting. The timer and the controls exist only
 * after the view has loaded.
 */
#include "account/KXBindNameVC.h"

#include "core/kxcolor.h"
#include "core/kxconfig.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

namespace {

// Runs during static initialisation, so the class can be made by its name before any other code
// has mentioned it.
[[maybe_unused]] const bool kBindNameVCRegistered =
    fnd::ClassRegistry::registerClass<KXBindNameVC, ui::ViewController>(QStringLiteral("KXBindNameVC"));

const QString kBindNameBackground = QStringLiteral("ededed");
const QString kBindNameFieldPicture = QStringLiteral("whiteCellBackground");
const QString kBindNameButtonStyle = QStringLiteral("BT1");
const QString kBindNameButtonTitleKey = QStringLiteral("T4");
const QString kBindNameErrorColor = QStringLiteral("d74d1e");
const QString kBindNameKey = QStringLiteral("name");

const QString kBindNameNoNick = QStringLiteral("没有昵称怎么一起玩耍");
const QString kBindNameLength = QStringLiteral("昵称3~10个字符");
const QString kBindNameTaken = QStringLiteral("这个昵称已经有人用了，换一个吧");
const QString kBindNamePlaceholder = QStringLiteral("昵称（3～10个字符）");
const QString kBindNameSend = QStringLiteral("确定");

constexpr double kBindNameMargin = 15;
constexpr double kBindNameTop = 20;
constexpr double kBindNameRowHeight = 44;
constexpr double kBindNameInset = 10;
constexpr double kBindNameErrorHeight = 20;
constexpr double kBindNameCap = 5;
constexpr double kBindNameFontSize = 15;
constexpr double kBindNameErrorFontSize = 12;
constexpr int kBindNameMinimum = 3;

} // namespace

// Starts with an empty dictionary of its own, so m_info can be dereferenced without a check.
KXBindNameVC::KXBindNameVC() : m_info(std::make_shared<QVariantMap>()) {}

// A null dictionary is replaced by an empty one, which keeps m_info non-null here too; the
// nickname is then stored where only holders of info() see it.
KXBindNameVC::KXBindNameVC(bool nickEnable, std::shared_ptr<QVariantMap> info)
    : m_nickEnable(nickEnable), m_info(info ? std::move(info) : std::make_shared<QVariantMap>())
{
}

KXBindNameVC::~KXBindNameVC() = default;

void KXBindNameVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_delayTimer = new fnd::Timer(this);
    buildViews();
    // A fixed light grey, the same in both themes.
    if (bigImageView())
        bigImageView()->setHidden(true);
    view()->setBackgroundColor(kxcolor::kx_colorWithHexString(kBindNameBackground));
    // A dictionary without the key yields an empty field, and the placeholder shows.
    m_textField->setText(m_info->value(kBindNameKey).toString());
    fixPicture();
    m_errorLbl->setHidden(m_nickEnable);
}

void KXBindNameVC::fixPicture()
{
    // The picture is fetched again on every call, which is how a theme change reaches the frame.
    // The caps of 5 points keep the corners unstretched.
    m_imgBg->setImage(ui::imageNamed(kBindNameFieldPicture).stretchable(kBindNameCap, kBindNameCap));
}

void KXBindNameVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (!isViewLoaded())
        return;
    // The field's frame has a night variant; the screen's grey stays.
    if (bigImageView())
        bigImageView()->setHidden(true);
    fixPicture();
    kxconfig::setConfigNText(m_sendButton, kBindNameButtonTitleKey);
    kxconfig::setConfigStyle(m_sendButton, kBindNameButtonStyle);
}

void KXBindNameVC::buildViews()
{
    const double width = view()->bounds().width() - 2 * kBindNameMargin;
    m_imgBg = new ui::ImageView(ui::Rect(kBindNameMargin, kBindNameTop, width, kBindNameRowHeight));
    m_imgBg->setUserInteractionEnabled(true);
    view()->addSubview(m_imgBg);
    m_textField = new ui::TextField(ui::Rect(kBindNameInset, 0, width - 2 * kBindNameInset, kBindNameRowHeight));
    m_textField->setFont(ui::Font::systemFont(kBindNameFontSize));
    m_textField->setPlaceholder(kBindNamePlaceholder);
    m_textField->setShouldChangeCharacters(this, [this](ui::TextRange range, const QString &replacement) {
        return shouldChange(range.location, range.length, replacement);
    });
    m_imgBg->addSubview(m_textField);

    // The rows stack from the top: the field ends at 20 + 44 = 64, the error label starts at 68,
    // and the button at 68 + 20 + 16 = 104.
    const double errorY = kBindNameTop + kBindNameRowHeight + 4;
    m_errorLbl = new ui::Label(ui::Rect(kBindNameMargin, errorY, width, kBindNameErrorHeight));
    m_errorLbl->setFont(ui::Font::systemFont(kBindNameErrorFontSize));
    m_errorLbl->setTextColor(kxcolor::kx_colorWithHexString(kBindNameErrorColor));
    m_errorLbl->setText(kBindNameTaken);
    view()->addSubview(m_errorLbl);

    m_sendButton = new ui::Button(ui::Button::Type::Custom, ui::Rect(kBindNameMargin, errorY + kBindNameErrorHeight + 16,
                                                                     width, kBindNameRowHeight));
    m_sendButton->setTitle(kBindNameSend, ui::ControlStateNormal);
    kxconfig::setConfigStyle(m_sendButton, kBindNameButtonStyle);
    kxconfig::setConfigNText(m_sendButton, kBindNameButtonTitleKey);
    m_sendButton->addTarget(ui::TouchUpInside, this, [this] { onSend(); });
    view()->addSubview(m_sendButton);
}

bool KXBindNameVC::shouldChange(int location, int length, const QString &replacement) const
{
    // Judges the length the text would have after the edit; the position does not matter. With 9
    // characters, replacing 1 by 3 gives 9 - 1 + 3 = 11, over the limit of 10, so the edit is
    // refused whole.
    return m_textField->text().size() - length + replacement.size() <= NicknameLimit;
}

void KXBindNameVC::onSend()
{
    const QString nickname = m_textField->text();
    if (nickname.isEmpty()) {
        ui::Toast::showInfo(kBindNameNoNick);
        return;
    }
    // The field already caps typed edits, but the name preset from the dictionary in viewDidLoad
    // does not pass through shouldChange, so the upper limit is tested again.
    if (nickname.size() < kBindNameMinimum || nickname.size() > NicknameLimit) {
        ui::Toast::showInfo(kBindNameLength);
        return;
    }
    m_info->insert(kBindNameKey, nickname);
}

void KXBindNameVC::delayDismiss()
{
    // The block is copied out of the screen because the report runs after the dismissal, when the
    // screen may no longer exist.
    const Result result = m_result;
    const auto report = [result] {
        if (result)
            result(true);
    };
    if (navigationController())
        navigationController()->dismissViewControllerAnimated(true, report);
    else
        dismissViewControllerAnimated(true, report);
}

void KXBindNameVC::scheduleDelayDismiss(int milliseconds)
{
    // The timer is created in viewDidLoad, so the view has to be loaded before the timer is
    // started.
    loadViewIfNeeded();
    m_delayTimer->start(milliseconds, false, [this] { delayDismiss(); });
}

void KXBindNameVC::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // The timer is null as long as the view has not loaded.
    if (m_delayTimer)
        m_delayTimer->stop();
}
