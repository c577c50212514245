/*
 * Offers password recovery by e-mail: one address field and one button. The button and the
 * keyboard's return key both lead to onDone, which stops at an alert when the address is malformed
 * and otherwise closes the keyboard and ends in an error toast. Colours are kept apart from layout
 * in fixColors, which runs once the controls exist and again on each theme switch after that.
 */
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

// Registration is a side effect of initialising this constant, so it happens during static
// initialisation. Nothing reads the value, hence maybe_unused. The string is the key under which
// the class is registered, so renaming the class alone does not change it.
[[maybe_unused]] const bool kForgetPassMailVCRegistered =
    fnd::ClassRegistry::registerClass<KXForgetPassVC, ui::ViewController>(QStringLiteral("KXForgetPassVC"));

const QString kForgetPassMailPlaceholder = QStringLiteral("请输入注册时填写的邮箱");
const QString kForgetPassMailDone = QStringLiteral("提交");
const QString kForgetPassMailBadMail = QStringLiteral("邮箱格式不正确");
const QString kForgetPassMailBack = QStringLiteral("返回");
const QString kForgetPassMailFailed = QStringLiteral("请求失败，请稍后重试");
const QString kForgetPassMailRowKey = QStringLiteral("B2");
const QString kForgetPassMailTextKey = QStringLiteral("T3");
const QString kForgetPassMailHintKey = QStringLiteral("T2");
const QString kForgetPassMailButtonStyle = QStringLiteral("BT1");
const QString kForgetPassMailButtonTitleKey = QStringLiteral("T4");

constexpr double kForgetPassMailMargin = 15;
constexpr double kForgetPassMailTop = 20;
constexpr double kForgetPassMailHeight = 44;
constexpr double kForgetPassMailInset = 10;
constexpr double kForgetPassMailGap = 20;
constexpr double kForgetPassMailFontSize = 15;

} // namespace

KXForgetPassVC::KXForgetPassVC() = default;

KXForgetPassVC::~KXForgetPassVC()
{
    // -1 stands for no request, so there is nothing to cancel then.
    if (m_getHandl != -1)
        KXRequestManager::cancelRequest(m_getHandl);
}

void KXForgetPassVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_getHandl = -1;
    const double width = view()->bounds().width() - 2 * kForgetPassMailMargin;
    m_textField = new ui::TextField(ui::Rect(kForgetPassMailMargin, kForgetPassMailTop, width, kForgetPassMailHeight));
    m_textField->setFont(ui::Font::systemFont(kForgetPassMailFontSize));
    m_textField->setKeyboardType(ui::KeyboardType::EmailAddress);
    m_textField->setPlaceholder(kForgetPassMailPlaceholder);
    // An empty view 10 wide on the left keeps the text off the field's edge; mode Always holds
    // that inset whether or not the field is being edited.
    m_textField->setLeftView(new ui::View(ui::Rect(0, 0, kForgetPassMailInset, kForgetPassMailHeight)));
    m_textField->setLeftViewMode(ui::TextField::ViewMode::Always);
    m_textField->setShouldReturn(this, [this] {
        onDone();
        return false;
    });
    view()->addSubview(m_textField);

    // The button's top is 20 + 44 + 20 = 84, one gap below the field.
    m_doneButton = new ui::Button(ui::Button::Type::Custom,
                                  ui::Rect(kForgetPassMailMargin, kForgetPassMailTop + kForgetPassMailHeight + kForgetPassMailGap, width,
                                           kForgetPassMailHeight));
    m_doneButton->setTitle(kForgetPassMailDone, ui::ControlStateNormal);
    m_doneButton->addTarget(ui::TouchUpInside, this, [this] { onDone(); });
    view()->addSubview(m_doneButton);

    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { onTap(); });
    // The recogniser covers the whole view, so touches must still pass through it for the button
    // and the field to get theirs.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);
    // Comes last because fixColors dereferences the field, which must exist by then.
    fixColors();
}

void KXForgetPassVC::fixColors()
{
    kxconfig::setConfigBackground(m_textField, kForgetPassMailRowKey);
    kxconfig::setConfigText(m_textField, kForgetPassMailTextKey);
    m_textField->setPlaceholderColor(KXAppEngine::colorForColorKey(kForgetPassMailHintKey));
    kxconfig::setConfigStyle(m_doneButton, kForgetPassMailButtonStyle);
    kxconfig::setConfigNText(m_doneButton, kForgetPassMailButtonTitleKey);
}

void KXForgetPassVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // A theme switch can arrive before viewDidLoad, while both control pointers are still null;
    // the colours are then set on loading.
    if (isViewLoaded())
        fixColors();
}

void KXForgetPassVC::onTap() { view()->endEditing(true); }

void KXForgetPassVC::onDone()
{
    // A rejected address returns before the keyboard is closed, and the text stays in the field
    // for correction.
    if (!kxstring::isValidateEmail(m_textField->text())) {
        auto *alert = new ui::AlertView(QString(), kForgetPassMailBadMail, kForgetPassMailBack);
        alert->show();
        return;
    }
    m_textField->resignFirstResponder();
    ui::Toast::show();
    // The user server has no recovery by e-mail: the spinner gives way to
    // the failure at once rather than spinning with nothing sent.
    ui::Toast::showError(kForgetPassMailFailed);
}
