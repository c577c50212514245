/*
 * Shows the user's avatar and nickname above a strip with up to two currency balances, and opens
 * the screen where each currency is earned. viewDidLoad builds the views, then arrange reads two
 * switches and records in m_currency1 and m_currency2 which currency each item stands for. Those
 * two strings drive the rest: taps open the screen for the recorded currency, and refreshBalances,
 * run on each appearance, puts each balance into the item recorded for it. An empty string means
 * that the item has no currency.
 */
#include "wallet/screens/MyWalletVC.h"

#include "wallet/screens/KXMyTaskList.h"
#include "wallet/screens/MoneyGetVC.h"
#include "wallet/screens/MyWalletItem.h"

#include "wallet/KXMoneyDefaults.h"
#include "wallet/KXRequestManager+Money.h"
#include "wallet/MoneyInfo.h"

#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/KXNamedScreen.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QUrl>

namespace {

const QString kWalletHeaderPicture = QStringLiteral("我的钱包背景");
const QString kWalletAvatarPlaceholder = QStringLiteral("动态-头像");
const QString kWalletPictureA = QStringLiteral("我的金币");
const QString kWalletPictureB = QStringLiteral("我的星豆");
const QString kWalletRulesPicture = QStringLiteral("说明");
// arrange and refreshBalances both read this pair of switches, at different times, so their
// answers can differ.
const QString kWalletSwitchA = QStringLiteral("g_jingdoushow");
const QString kWalletSwitchB = QStringLiteral("g_xingdoushow");
const QString kWalletRulesKey = QStringLiteral("g_walletDetailWeb");
const QString kWalletBrowser = QStringLiteral("WebVC");
const QString kWalletCurrencyA = QStringLiteral("a");
const QString kWalletCurrencyB = QStringLiteral("b");
const QColor kWalletClaimColor(0x5c, 0x9d, 0xf5);
constexpr double kWalletAvatarSide = 85;
constexpr double kWalletAvatarTop = 26;
constexpr double kWalletNicknameWidth = 185;
constexpr double kWalletNicknameHeight = 16;
constexpr double kWalletNicknameTop = 120;
constexpr double kWalletNicknameFont = 18;
constexpr double kWalletClaimTop = 32;
constexpr double kWalletClaimRight = 12;
constexpr double kWalletClaimWidth = 48;
constexpr double kWalletClaimHeight = 23;
constexpr double kWalletClaimFont = 14;
constexpr double kWalletRulesButtonSide = 44;

} // namespace

MyWalletVC::MyWalletVC() = default;
MyWalletVC::~MyWalletVC() = default;

void MyWalletVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    const double width = ui::Screen::bounds().width();
    buildHeader(width);
    buildStrip(width);
    // Needs the items made by buildStrip, and sets the currencies that the first refresh relies
    // on.
    arrange();

    auto *rules = new ui::Button(ui::Rect(0, 0, kWalletRulesButtonSide, kWalletRulesButtonSide));
    rules->setImage(ui::imageNamed(kWalletRulesPicture), ui::ControlStateNormal);
    rules->addTarget(ui::TouchUpInside, this, [this] { showDetail(); });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(rules));
}

void MyWalletVC::buildHeader(double width)
{
    auto *header = new ui::ImageView(ui::imageNamed(kWalletHeaderPicture));
    header->setFrame(ui::Rect(0, 0, width, HeaderHeight));
    view()->addSubview(header);
    // There may be no current user; the avatar address and the nickname are then empty, and the
    // placeholder is handed to the image loader in either case.
    const std::shared_ptr<KXUser> me = KXUser::me();
    m_avatar = new ui::ImageView(ui::Rect((width - kWalletAvatarSide) / 2, kWalletAvatarTop, kWalletAvatarSide, kWalletAvatarSide));
    // Half the side as radius, 42.5 for a side of 85, makes the square avatar a circle once it is
    // clipped.
    m_avatar->setCornerRadius(kWalletAvatarSide / 2);
    m_avatar->setClipsToBounds(true);
    kxwebimage::kx_setImageWithURL(m_avatar, QUrl(me ? me->avatar : QString()), ui::imageNamed(kWalletAvatarPlaceholder));
    // The avatar and the nickname are children of the header picture, so their positions count
    // from its corner.
    header->addSubview(m_avatar);
    m_nickname = new ui::Label();
    m_nickname->setFrame(ui::Rect((width - kWalletNicknameWidth) / 2, kWalletNicknameTop, kWalletNicknameWidth, kWalletNicknameHeight));
    m_nickname->setFont(ui::Font::systemFont(kWalletNicknameFont));
    m_nickname->setTextColor(Qt::white);
    m_nickname->setTextAlignment(ui::TextAlignment::Center);
    m_nickname->setText(me ? me->nickname : QString());
    header->addSubview(m_nickname);
}

void MyWalletVC::buildStrip(double width)
{
    m_itemBgview = new ui::View(ui::Rect(0, HeaderHeight, width, StripHeight));
    m_itemBgview->setBackgroundColor(Qt::white);
    view()->addSubview(m_itemBgview);
    m_btn1 = new MyWalletItem(ui::Rect(0, 0, width / 2, StripHeight));
    m_btn2 = new MyWalletItem(ui::Rect(width / 2, 0, width / 2, StripHeight));
    // The blocks read m_currency1 and m_currency2 at the time of the tap, not now, which is why
    // they can be connected before arrange has filled them.
    m_btn1->addTarget(ui::TouchUpInside, this, [this] { openEarning(m_currency1); });
    m_btn2->addTarget(ui::TouchUpInside, this, [this] { openEarning(m_currency2); });
    // On a width of 375 the button starts at 375 - 12 - 48 = 315, inside the second item's half,
    // which begins at 187.5. It therefore stays hidden unless arrange hides that item.
    m_btn3 = new ui::Button(ui::Rect(width - kWalletClaimRight - kWalletClaimWidth, kWalletClaimTop, kWalletClaimWidth, kWalletClaimHeight));
    m_btn3->setBackgroundColor(kWalletClaimColor);
    m_btn3->setTitle(ClaimTitle, ui::ControlStateNormal);
    m_btn3->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_btn3->titleLabel()->setFont(ui::Font::systemFont(kWalletClaimFont));
    m_btn3->setCornerRadius(2);
    m_btn3->setClipsToBounds(true);
    m_btn3->setHidden(true);
    m_btn3->addTarget(ui::TouchUpInside, this, [this] { openEarning(m_currency1); });
    for (ui::View *part : {static_cast<ui::View *>(m_btn1.data()), static_cast<ui::View *>(m_btn2.data()),
                           static_cast<ui::View *>(m_btn3.data())})
        m_itemBgview->addSubview(part);
}

// Chooses among three layouts. With both switches on, the first item is a and the second b, each
// opening its own screen. With both off, the strip is hidden and both currency strings stay empty.
// With one on, say b, m_currency1 becomes b, m_currency2 stays empty, and the claim button takes
// the place of the second item.
void MyWalletVC::arrange()
{
    const bool a = KXAppEngine::boolForUCMKey(kWalletSwitchA);
    const bool b = KXAppEngine::boolForUCMKey(kWalletSwitchB);
    if (a && b) {
        showCurrency(m_btn1, kWalletCurrencyA);
        showCurrency(m_btn2, kWalletCurrencyB);
        return;
    }
    if (!a && !b) {
        m_itemBgview->setHidden(true);
        return;
    }
    // One currency: shown in the first item, earned through the claim button.
    showCurrency(m_btn1, a ? kWalletCurrencyA : kWalletCurrencyB);
    // The claim button takes over the mark's role here. This relies on the mark that the item's
    // constructor has set.
    m_btn1->get()->setHidden(true);
    // Disabled so that the claim button is the only way to the earning screen in this layout.
    m_btn1->setEnabled(false);
    m_btn2->setEnabled(false);
    m_btn2->setHidden(true);
    m_btn3->setHidden(false);
}

// Records the currency for the item's slot, then sets its picture and name. An item other than
// m_btn1 counts as the second. The balance is not touched: it comes with refreshBalances.
void MyWalletVC::showCurrency(MyWalletItem *item, const QString &currency)
{
    (item == m_btn1 ? m_currency1 : m_currency2) = currency;
    item->setPic(ui::imageNamed(currency == kWalletCurrencyA ? kWalletPictureA : kWalletPictureB));
    item->setNameString(KXMoneyDefaults::displayName(currency));
}

// Also runs when the user comes back from an earning screen, so a balance changed there is fetched
// again. The first call comes after viewDidLoad, so the items exist.
void MyWalletVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    refreshBalances();
}

void MyWalletVC::refreshBalances()
{
    const bool a = KXAppEngine::boolForUCMKey(kWalletSwitchA);
    const bool b = KXAppEngine::boolForUCMKey(kWalletSwitchB);
    // The reply may arrive after the screen has closed; the guarded pointer is then null and the
    // callback returns. The switches are captured by value, as they were when the request was
    // sent.
    QPointer<MyWalletVC> self(this);
    // The error handler passed is empty, so after a failed request the items keep the numbers they
    // had.
    KXRequestManagerMoney::getMoneyInfo(
        [self, a, b](const KXResponse &response, int) {
            const auto info = response.as<MoneyInfo>();
            if (!self || !info)
                return;
            // Covers switches turned off after arrange ran: the strip is hidden. This method does
            // not show it again.
            if (!a && !b) {
                self->m_itemBgview->setHidden(true);
                return;
            }
            // Used only inside this callback, so it can hold info by reference. A reply without
            // data gives an empty string, which blanks the number instead of leaving an old one.
            const auto balanceOf = [&info](const QString &currency) {
                if (!info->data)
                    return QString();
                return currency == kWalletCurrencyA ? info->data->a_coins : info->data->b_coins;
            };
            // By the currency each item was arranged with, so that a switch
            // changed since then cannot put one currency's balance under
            // the other's picture.
            if (!self->m_currency1.isEmpty())
                self->m_btn1->setNumString(balanceOf(self->m_currency1));
            // Skips the hidden second item when only one currency was arranged.
            if (!self->m_currency2.isEmpty())
                self->m_btn2->setNumString(balanceOf(self->m_currency2));
        },
        {});
}

void MyWalletVC::openEarning(const QString &currency)
{
    // Without a navigation controller there is nowhere to push, and an empty currency marks an
    // item that was never arranged; both make the tap a no-op.
    ui::NavigationController *navigation = navigationController();
    if (!navigation || currency.isEmpty())
        return;
    // Currency a opens the list of offers; anything else is taken as b and opens the task list,
    // the same split showCurrency makes for the picture.
    if (currency == kWalletCurrencyA)
        navigation->pushViewController(new MoneyGetVC(), true);
    else
        navigation->pushViewController(new KXMyTaskList(), true);
}

void MyWalletVC::showDetail()
{
    const QString address = KXAppEngine::stringForUCMKey(kWalletRulesKey);
    QVariantMap properties{{QStringLiteral("title"), RulesTitle}};
    // The title is always passed, the address only when one is configured, so the browser screen
    // gets no url property in place of an empty one.
    if (!address.isEmpty())
        properties.insert(QStringLiteral("url"), QUrl(address));
    // The screen is chosen by name and receives its values as a property map, so this code does
    // not depend on its class; the name and the keys have to match what that screen expects.
    KXNamedScreen::push(navigationController(), kWalletBrowser, properties);
}
