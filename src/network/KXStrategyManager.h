#pragma once

#include "foundation/NotificationCenter.h"
#include "ui/ApplicationEvents.h"

#include <memory>

// Keeps the installed application and its game data pack current: at launch
// it chooses the data pack in use; at every activation and after every new
// remote configuration it asks whether this build must be replaced, shows
// the blocking upgrade screen when so, and otherwise goes on to the
// data-pack check. Main thread only.
class KXStrategyManager : public ui::AppDidFinishLaunching, public ui::AppDidBecomeActive {
public:
    KXStrategyManager();
    ~KXStrategyManager() override;
    KXStrategyManager(const KXStrategyManager &) = delete;
    KXStrategyManager &operator=(const KXStrategyManager &) = delete;

    // Chooses the data pack in use; answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationDidBecomeActive(ui::Application *application) override;

    // The upgrade query while the remote switch is on and no upgrade screen is
    // up, else straight to the data-pack check; nothing while a query runs.
    void updateData();

    int getInfoHandel() const { return m_getInfoHandel; }

    static inline const QString UpgradeSwitch = QStringLiteral("f_config_upgradeApp");
    static inline const QString TitleFormat = QStringLiteral("发现新版本%1,点击确定进行升级");

private:
    void answered(const QVariant &reply);

    int m_getInfoHandel = -1;
    fnd::NotificationCenter::Token m_configurationObserver;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
