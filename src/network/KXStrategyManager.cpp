#include "network/KXStrategyManager.h"

#include "network/KXRequestManager.h"
#include "network/KXUCMManager.h"
#include "network/KXUpdateDataManager.h"
#include "network/UpgrageModel.h"
#include "network/UpgrageView.h"

#include "core/KXAppEngine.h"

#include "foundation/Dispatch.h"

KXStrategyManager::KXStrategyManager()
{
    m_configurationObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        KXUCMManager::UpdateSuccessNotification, {}, fnd::Dispatch::mainQueue(),
        [this](const fnd::Notification &) { updateData(); });
}

KXStrategyManager::~KXStrategyManager()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(m_configurationObserver);
}

bool KXStrategyManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    KXUpdateDataManager::updateLocalData();
    return true;
}

void KXStrategyManager::applicationDidBecomeActive(ui::Application *) { updateData(); }

void KXStrategyManager::updateData()
{
    if (m_getInfoHandel != -1)
        return;
    if (KXAppEngine::boolForUCMKey(UpgradeSwitch) && !UpgrageView::getUpGrageView()) {
        // An answer that comes after the manager has gone is dropped.
        const std::weak_ptr<int> alive = m_lifetime;
        m_getInfoHandel = KXRequestManager::getPackageInfoWithSuccess(
            [this, alive](const KXResponse &response, int) {
                if (!alive.expired())
                    answered(response.object());
            },
            [this, alive](const fnd::Error &, int) {
                if (alive.expired())
                    return;
                m_getInfoHandel = -1;
                KXUpdateDataManager::shareInstance().checkDataUpdate();
            });
        return;
    }
    KXUpdateDataManager::shareInstance().checkDataUpdate();
}

void KXStrategyManager::answered(const QVariant &reply)
{
    m_getInfoHandel = -1;
    const auto model = UpgrageModel::createWithDictionary(reply);
    const auto package = model->data ? model->data->package_info : nullptr;
    if (package) {
        UpgrageView::showUpgradeView(TitleFormat.arg(package->up_to_version_name), package->update_point,
                                     package->download_address);
    }
    if (!UpgrageView::getUpGrageView())
        KXUpdateDataManager::shareInstance().checkDataUpdate();
}
