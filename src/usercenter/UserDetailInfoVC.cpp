#include "usercenter/UserDetailInfoVC.h"

#include "usercenter/VZFansListVC.h"
#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "im/ChatProfileRequests.h"
#include "im/KXRequestManager+IM.h"
#include "im/MyChatViewController.h"
#include "im/MyFriendModelData.h"
#include "ui/overlays/AlertView.h"
#include "account/KXUserTemp.h"
#include "network/KXResponse.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Error.h"
#include "ui/controllers/NavigationController.h"
#include "ui/text/Font.h"

#include <utility>

namespace {

const QString kUserDetailInfoIdFormat = QStringLiteral("ID：%1");
const QString kUserDetailInfoTextKey = QStringLiteral("T3");
constexpr double kUserDetailInfoMargin = 15;
constexpr double kUserDetailInfoTop = 30;
constexpr double kUserDetailInfoLineHeight = 24;
constexpr double kUserDetailInfoFontSize = 16;
constexpr double kUserDetailInfoButtonGap = 10;
constexpr double kUserDetailInfoButtonWidth = 80;
constexpr double kUserDetailInfoButtonHeight = 30;
const QString kUserDetailInfoButtonKey = QStringLiteral("T1");
const QString kUserDetailInfoFansEvent = QStringLiteral("userInfo_fans");
const QString kUserDetailInfoAttentionsEvent = QStringLiteral("userInfo_attentions");

[[maybe_unused]] const bool kUserDetailInfoRegistered = UserDetailInfoVC::registerByName();

} // namespace

UserDetailInfoVC::UserDetailInfoVC() = default;

UserDetailInfoVC::~UserDetailInfoVC() = default;

bool UserDetailInfoVC::registerByName()
{
    static const bool registered = [] {
        // The chat's follow bar reads the profile and follows through the
        // same actions as this page.
        ChatProfileRequests::install(
            [](QString id, KXSuccess ok, KXFailure fail) {
                return KXRequestManagerTemp::userGetOtherUserInfoWithTouserid(std::move(id), std::move(ok), std::move(fail));
            },
            [](QString id, KXSuccess ok, KXFailure fail) {
                return KXRequestManagerTemp::userSetUserAttentionWithTouserid(std::move(id), std::move(ok), std::move(fail));
            });
        return fnd::ClassRegistry::registerClass<UserDetailInfoVC, ui::ViewController>(QStringLiteral("UserDetailInfoVC"));
    }();
    return registered;
}

UserDetailInfoVC *UserDetailInfoVC::forOtherUser(const QString &userId)
{
    if (userId == KXUser::me()->user_id)
        return nullptr;
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    auto *profile = new UserDetailInfoVC();
    profile->setUser(std::move(user));
    return profile;
}

void UserDetailInfoVC::setUser(std::shared_ptr<KXUser> user)
{
    m_user = std::move(user);
    showUser();
    if (isViewLoaded())
        loadUser();
}

void UserDetailInfoVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    ui::View *root = view();
    m_userIdLabel = new BaseLabel(ui::Rect(kUserDetailInfoMargin, kUserDetailInfoTop,
                                           root->bounds().width() - 2 * kUserDetailInfoMargin,
                                           kUserDetailInfoLineHeight));
    m_userIdLabel->setAutoresizingMask(ui::FlexibleWidth);
    m_userIdLabel->setFont(ui::Font::systemFont(kUserDetailInfoFontSize));
    kxconfig::setConfigText(m_userIdLabel, kUserDetailInfoTextKey);
    root->addSubview(m_userIdLabel);
    const double buttonsY = kUserDetailInfoTop + kUserDetailInfoLineHeight + kUserDetailInfoButtonGap;
    m_fansButton = new ui::Button();
    m_fansButton->setFrame(
        ui::Rect(kUserDetailInfoMargin, buttonsY, kUserDetailInfoButtonWidth, kUserDetailInfoButtonHeight));
    m_fansButton->setTitle(FansTitle, ui::ControlStateNormal);
    m_fansButton->addTarget(ui::TouchUpInside, this, [this] { openFansList(true); });
    m_attentionsButton = new ui::Button();
    m_attentionsButton->setFrame(ui::Rect(kUserDetailInfoMargin + kUserDetailInfoButtonWidth, buttonsY,
                                          kUserDetailInfoButtonWidth, kUserDetailInfoButtonHeight));
    m_attentionsButton->setTitle(AttentionsTitle, ui::ControlStateNormal);
    m_attentionsButton->addTarget(ui::TouchUpInside, this, [this] { openFansList(false); });
    m_chatButton = new ui::Button();
    m_chatButton->setFrame(ui::Rect(kUserDetailInfoMargin + 2 * kUserDetailInfoButtonWidth, buttonsY,
                                    kUserDetailInfoButtonWidth, kUserDetailInfoButtonHeight));
    m_chatButton->setTitle(ChatTitle, ui::ControlStateNormal);
    m_chatButton->addTarget(ui::TouchUpInside, this, [this] { chatAction(); });
    for (ui::Button *button : {m_fansButton.data(), m_attentionsButton.data(), m_chatButton.data()}) {
        kxconfig::setConfigNText(button, kUserDetailInfoButtonKey);
        root->addSubview(button);
    }
    showUser();
    loadUser();
}

void UserDetailInfoVC::loadUser()
{
    if (!m_user || m_user->user_id.isEmpty())
        return;
    const QPointer<UserDetailInfoVC> self(this);
    const QString asked = m_user->user_id;
    KXRequestManagerTemp::userGetOtherUserInfoWithTouserid(
        asked,
        [self, asked](const KXResponse &response, int) {
            const auto reply = response.as<KXUserTemp>();
            // A reply for a user handed over before the current one is dropped.
            if (!self || !reply || !reply->data || reply->data->user_id != asked || !self->m_user ||
                self->m_user->user_id != asked)
                return;
            self->m_user = reply->data;
            self->showUser();
            // A user the chat server does not know yet is registered for chat.
            if (reply->data->im_id.isEmpty())
                KXRequestManagerIM::imregister(asked, [](const KXResponse &, int) {}, [](const fnd::Error &, int) {});
        },
        [](const fnd::Error &, int) {});
}

void UserDetailInfoVC::openFansList(bool fans)
{
    analytics::AnalyticsClient::shared().event(fans ? kUserDetailInfoFansEvent : kUserDetailInfoAttentionsEvent);
    ui::NavigationController *navigation = navigationController();
    if (!m_user || !navigation || qobject_cast<VZFansListVC *>(navigation->topViewController()))
        return;
    const bool own = m_user->user_id == KXUser::me()->user_id;
    auto *list = new VZFansListVC(m_user);
    list->setFansListType(fans ? (own ? VZFansListVC::MyFans : VZFansListVC::OtherFans)
                               : (own ? VZFansListVC::MyAttentions : VZFansListVC::OtherAttentions));
    navigation->pushViewController(list, true);
}

void UserDetailInfoVC::showUser()
{
    if (!m_userIdLabel)
        return;
    m_userIdLabel->setText(m_user ? kUserDetailInfoIdFormat.arg(m_user->user_id) : QString());
}

void UserDetailInfoVC::chatAction()
{
    if (!m_user)
        return;
    if (!KXUser::isLogin()) {
        KXUserBrel::doLoginWithResult({});
        return;
    }
    if (m_user->is_black == QLatin1String("1")) {
        (new ui::AlertView(QString(), BlackListedText, QStringLiteral("确定")))->show();
        return;
    }
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    if (m_isFromChatVC) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    MyChatViewController *chat = MyChatViewController::createWithC2C(m_user->user_id);
    chat->setModel(MyFriendModelData::createWithUser(*m_user));
    navigation->pushViewController(chat, true);
}
