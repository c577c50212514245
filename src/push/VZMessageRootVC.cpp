#include "push/VZMessageRootVC.h"

#include "push/VZNotifyListData.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXDBManager.h"
#include "core/YJTabBarViewController.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"

#include <algorithm>

namespace {

const QString kVZMessageRootVCTitle = QStringLiteral("消息");

} // namespace

VZMessageRootVC::VZMessageRootVC() { setTitle(kVZMessageRootVCTitle); }

VZMessageRootVC::~VZMessageRootVC() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

bool VZMessageRootVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZMessageRootVC, ui::ViewController>(QStringLiteral("VZMessageRootVC"));
    return registered;
}

void VZMessageRootVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, KXAppEngine::SystemMessageRefreshDownNotification, {}, nullptr,
        [this](const fnd::Notification &notification) { refreshData(notification.object); });
    KXAppEngine &engine = KXAppEngine::shareEngine();
    if (engine.systemMsgGetDone())
        m_dataArry = engine.systemMsgArray();
    else
        engine.refreshSystemMessage();
}

void VZMessageRootVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    KXAppEngine::shareEngine().refreshSystemMessage();
}

void VZMessageRootVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    resetTitle();
}

void VZMessageRootVC::refreshData(const QVariant &object)
{
    // A failed refresh keeps the rows; the point is set again either way.
    if (object.metaType() == QMetaType::fromType<Groups>()) {
        m_dataArry = object.value<Groups>();
        const Groups stored = KXDBManager().getMessageListWithUserId(KXUser::me()->user_id);
        if (m_dataArry.isEmpty()) {
            m_dataArry = stored;
        } else {
            const Groups fresh = m_dataArry;
            for (const auto &group : stored) {
                const bool typeShown = std::any_of(fresh.begin(), fresh.end(),
                                                   [&](const auto &row) { return row->type == group->type; });
                if (!typeShown)
                    m_dataArry << group;
            }
        }
    }
    resetTitle();
}

int VZMessageRootVC::unreadTotal() const
{
    int total = 0;
    for (const auto &group : m_dataArry) {
        bool ok = false;
        const int unread = group->unread.toInt(&ok);
        if (ok)
            total += unread;
    }
    return total;
}

void VZMessageRootVC::resetTitle()
{
    if (auto *tabBar = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController()))
        tabBar->setRedPointTab(RedPointTab, unreadTotal() != 0);
}
