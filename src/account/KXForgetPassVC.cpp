#include "account/KXForgetPassVC.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxstring.h"
#include "network/KXRequestManager.h"

#include "foundation/ClassRegistry.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

namespace {

[[maybe_unused]] const bool kForgetPassVCRegistered =
    fnd::ClassRegistry::registerClass<KXForgetPassVC, ui::ViewController>(QStringLiteral("KXForgetPassVC"));

const QString kForgetPassPlaceholder = QStringLiteral("请输入注册时填写的邮箱");
const QString kForgetPassDone = QStringLiteral("提交");
const QString kForgetPassBadMail = QStringLiteral("邮箱格式不正确");
const QString kForgetPassBack = QStringLiteral("返回");
const QString kForgetPassFailed = QStringLiteral("请求失败，请稍后重试");
const QString kForgetPassRowKey = QStringLiteral("B2");
const QString kForgetPassTextKey = QStringLiteral("T3");
const QString kForgetPassHintKey = QStringLiteral("T2");
const QString kForgetPassButtonStyle = QStringLiteral("BT1");
const QString kForgetPassButtonTitleKey = QStringLiteral("T4");

constexpr double kForgetPassMargin = 15;
constexpr double kForgetPassTop = 20;
constexpr double kForgetPassHeight = 44;
constexpr double kForgetPassInset = 10;
constexpr double kForgetPassGap = 20;
constexpr double kForgetPassFontSize = 15;

} // namespace

KXForgetPassVC::KXForgetPassVC() = default;

KXForgetPassVC::~KXForgetPassVC()
{
    if (m_getHandl != -1)
        KXRequestManager::cancelRequest(m_getHandl);
}

void KXForgetPassVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_getHandl = -1;
    const double width = view()->bounds().width() - 2 * kForgetPassMargin;
    m_textField = new ui::TextField(ui::Rect(kForgetPassMargin, kForgetPassTop, width, kForgetPassHeight));
    m_textField->setFont(ui::Font::systemFont(kForgetPassFontSize));
    m_textField->setKeyboardType(ui::KeyboardType::EmailAddress);
    m_textField->setPlaceholder(kForgetPassPlaceholder);
    m_textField->setLeftView(new ui::View(ui::Rect(0, 0, kForgetPassInset, kForgetPassHeight)));
    m_textField->setLeftViewMode(ui::TextField::ViewMode::Always);
    m_textField->setShouldReturn(this, [this] {
        onDone();
        return false;
    });
    view()->addSubview(m_textField);

    m_doneButton = new ui::Button(ui::Button::Type::Custom,
                                  ui::Rect(kForgetPassMargin, kForgetPassTop + kForgetPassHeight + kForgetPassGap, width,
                                           kForgetPassHeight));
    m_doneButton->setTitle(kForgetPassDone, ui::ControlStateNormal);
    m_doneButton->addTarget(ui::TouchUpInside, this, [this] { onDone(); });
    view()->addSubview(m_doneButton);

    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { onTap(); });
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    fixColors();
}

void KXForgetPassVC::fixColors()
{
    kxconfig::setConfigBackground(m_textField, kForgetPassRowKey);
    kxconfig::setConfigText(m_textField, kForgetPassTextKey);
    m_textField->setPlaceholderColor(KXAppEngine::colorForColorKey(kForgetPassHintKey));
    kxconfig::setConfigStyle(m_doneButton, kForgetPassButtonStyle);
    kxconfig::setConfigNText(m_doneButton, kForgetPassButtonTitleKey);
}

void KXForgetPassVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (isViewLoaded())
        fixColors();
}

void KXForgetPassVC::onTap() { view()->endEditing(true); }

void KXForgetPassVC::onDone()
{
    if (!kxstring::isValidateEmail(m_textField->text())) {
        auto *alert = new ui::AlertView(QString(), kForgetPassBadMail, kForgetPassBack);
        alert->show();
        return;
    }
    m_textField->resignFirstResponder();
    ui::Toast::show();
    // The user server has no recovery by e-mail: the spinner gives way to
    // the failure at once rather than spinning with nothing sent.
    ui::Toast::showError(kForgetPassFailed);
}
