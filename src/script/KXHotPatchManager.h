#pragma once

#include "foundation/NotificationCenter.h"
#include "ui/ApplicationEvents.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// The first registered manager: it keeps the hot patches in step with the
// remote configuration. At launch it runs the installed patch of the active
// set; after every newer remote configuration it may also fetch a newer one.
// Of the two patch sets, "super" takes the place of "user" while switched on.
class KXHotPatchManager : public ui::AppDidFinishLaunching {
public:
    KXHotPatchManager();
    ~KXHotPatchManager() override;
    KXHotPatchManager(const KXHotPatchManager &) = delete;
    KXHotPatchManager &operator=(const KXHotPatchManager &) = delete;

    // Runs the installed patch of the active set (nothing is downloaded); answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;

    // The set the remote configuration switches on, with its descriptor.
    struct PatchSet {
        QString folder;          // "super" or "user"
        QVariantMap configer;    // the descriptor, decoded from its JSON text
        bool mayDownload = false;
    };
    // Nothing while f_ios_patch_usable is off or neither set is switched on;
    // otherwise hands the active set to the patch-set handler and returns it.
    std::optional<PatchSet> loadHotPatchTryUpdate(bool mayDownload);

    // Where the active set goes: downloading, verifying, installing and running
    // packages belong to the patch installer, which installs itself here.
    using PatchSetHandler = std::function<void(const PatchSet &)>;
    void setPatchSetHandler(PatchSetHandler handler) { m_patchSetHandler = std::move(handler); }

private:
    fnd::NotificationCenter::Token m_ucmObserver;
    PatchSetHandler m_patchSetHandler;
};
