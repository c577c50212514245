#include "usercenter/UserDetailInfoVC.h"

#include "account/KXUser.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"

#include "foundation/ClassRegistry.h"
#include "ui/text/Font.h"

#include <utility>

namespace {

const QString kUserDetailInfoIdFormat = QStringLiteral("ID：%1");
const QString kUserDetailInfoTextKey = QStringLiteral("T3");
constexpr double kUserDetailInfoMargin = 15;
constexpr double kUserDetailInfoTop = 30;
constexpr double kUserDetailInfoLineHeight = 24;
constexpr double kUserDetailInfoFontSize = 16;

[[maybe_unused]] const bool kUserDetailInfoRegistered = UserDetailInfoVC::registerByName();

} // namespace

UserDetailInfoVC::UserDetailInfoVC() = default;

UserDetailInfoVC::~UserDetailInfoVC() = default;

bool UserDetailInfoVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<UserDetailInfoVC, ui::ViewController>(QStringLiteral("UserDetailInfoVC"));
    return registered;
}

void UserDetailInfoVC::setUser(std::shared_ptr<KXUser> user)
{
    m_user = std::move(user);
    showUser();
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
    showUser();
}

void UserDetailInfoVC::showUser()
{
    if (!m_userIdLabel)
        return;
    m_userIdLabel->setText(m_user ? kUserDetailInfoIdFormat.arg(m_user->user_id) : QString());
}
