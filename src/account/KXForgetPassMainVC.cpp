/*
 * Offers two buttons, each of which pushes another recovery screen onto the navigation this screen
 * stands in. viewDidLoad makes both buttons through makeChoice and colours them afterwards; a
 * theme change only repeats the colouring. Without a navigation a tap does nothing.
 */
#include "account/KXForgetPassMainVC.h"

#include "account/KXForgetPassVC.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationController.h"
#include "ui/text/Font.h"

namespace {

// Runs during static initialisation, which makes the screen available under its class name.
[[maybe_unused]] const bool kForgetPassMainVCRegistered =
    fnd::ClassRegistry::registerClass<KXForgetPassMainVC, ui::ViewController>(QStringLiteral("KXForgetPassMainVC"));

// The phone verification screen belongs to another part of the account
// screens; it is reached by its registered name.
const QString kForgetPassMainPhoneScreen = QStringLiteral("KXForgetPassPhone");
const QString kForgetPassMainMail = QStringLiteral("通过邮箱找回");
const QString kForgetPassMainPhone = QStringLiteral("通过手机找回");
const QString kForgetPassMainTitleKey = QStringLiteral("T3");
const QString kForgetPassMainFillKey = QStringLiteral("B2");
const QString kForgetPassMainBorderKey = QStringLiteral("L2");

constexpr double kForgetPassMainMargin = 15;
constexpr double kForgetPassMainTop = 30;
constexpr double kForgetPassMainHeight = 44;
constexpr double kForgetPassMainGap = 20;
constexpr double kForgetPassMainCornerRadius = 2;
constexpr double kForgetPassMainBorderWidth = 1;
constexpr double kForgetPassMainFontSize = 16;

} // namespace

KXForgetPassMainVC::KXForgetPassMainVC() = default;
KXForgetPassMainVC::~KXForgetPassMainVC() = default;

void KXForgetPassMainVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_mailBtn = makeChoice(kForgetPassMainMail, kForgetPassMainTop);
    m_mailBtn->addTarget(ui::TouchUpInside, this, [this] { mailFunc(); });
    // The second button starts at 30 + 44 + 20 = 94, one gap below the first.
    m_phoneBtn = makeChoice(kForgetPassMainPhone, kForgetPassMainTop + kForgetPassMainHeight + kForgetPassMainGap);
    m_phoneBtn->addTarget(ui::TouchUpInside, this, [this] { phoneFunc(); });
    // Comes last because fixColors goes through both buttons without checking them for null.
    fixColors();
}

ui::Button *KXForgetPassMainVC::makeChoice(const QString &title, double y)
{
    // The width is taken from the view at load time, less 15 points on each side: 290 on a view
    // 320 wide.
    const double width = view()->bounds().width() - 2 * kForgetPassMainMargin;
    auto *button = new ui::Button(ui::Button::Type::Custom, ui::Rect(kForgetPassMainMargin, y, width, kForgetPassMainHeight));
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kForgetPassMainFontSize));
    button->setCornerRadius(kForgetPassMainCornerRadius);
    button->setBorderWidth(kForgetPassMainBorderWidth);
    view()->addSubview(button);
    return button;
}

void KXForgetPassMainVC::fixColors()
{
    for (ui::Button *button : {m_mailBtn.data(), m_phoneBtn.data()}) {
        kxconfig::setConfigNText(button, kForgetPassMainTitleKey);
        kxconfig::setConfigBackground(button, kForgetPassMainFillKey);
        // The border takes a plain colour looked up at this moment, so it has to be set again
        // whenever the theme changes.
        button->setBorderColor(KXAppEngine::colorForColorKey(kForgetPassMainBorderKey));
    }
}

void KXForgetPassMainVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // A theme change can arrive before the view has loaded, when there are no buttons yet.
    if (isViewLoaded())
        fixColors();
}

void KXForgetPassMainVC::mailFunc()
{
    // The screen is created only once a navigation is known to take it over.
    if (navigationController())
        navigationController()->pushViewController(new KXForgetPassVC(), true);
}

void KXForgetPassMainVC::phoneFunc()
{
    // Creation by name can come back empty, hence the check. The pointer is released only in the
    // push itself, so a screen made without a navigation to receive it is destroyed at the end of
    // the function.
    std::unique_ptr<ui::ViewController> phone = fnd::ClassRegistry::create<ui::ViewController>(kForgetPassMainPhoneScreen);
    if (phone && navigationController())
        navigationController()->pushViewController(phone.release(), true);
}
