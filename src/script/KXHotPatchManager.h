#pragma once

#include "script/KXHotPatchConfiger.h"

#include "foundation/NotificationCenter.h"
#include "ui/ApplicationEvents.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The first registered manager: it keeps the hot patches in step with the
// remote configuration. At launch it forgets the patches of another build and
// runs the installed patch of the active set; after every newer remote
// configuration it may fetch, verify, install and run a newer one. Of the two
// patch sets, "super" takes the place of "user" while switched on.
//
// Folders (Documents/patch): super/ and user/ each hold the installed package
// folder and the archive of its descriptor; temp/ receives an unpacking. A
// new set is assembled beside its folder (<set>.new, then <set>.ready) and
// swapped in by renames (the old one passing through <set>.old), so a process
// killed at any moment leaves the old set, the new one, or none, and the next
// launch finishes or undoes the swap before anything runs.
class KXHotPatchManager : public ui::AppDidFinishLaunching {
public:
    // Runs one decrypted-on-load patch script (the script facade's
    // loadLuaWithPath with encryption on).
    using ScriptRunner = std::function<void(const QString &path)>;
    struct Options {
        // Unset: patch scripts are chosen and logged but not run. The
        // application installs the script facade's runner at start-up
        // (luaMain's loadLuaWithPath with encryption on).
        ScriptRunner runScript;
        // The raw 32-byte Ed25519 key packages are signed with; empty reads
        // the hexadecimal setting ScriptPackagePublicKey of the system configuration.
        QByteArray packagePublicKey;
    };

    explicit KXHotPatchManager(Options options = {});
    ~KXHotPatchManager() override;
    KXHotPatchManager(const KXHotPatchManager &) = delete;
    KXHotPatchManager &operator=(const KXHotPatchManager &) = delete;

    // Forgets the patches of another build, restores the stored descriptors
    // and runs the installed patch of the active set (nothing is downloaded);
    // answers true.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;

    // The set the remote configuration switches on, with its descriptor.
    struct PatchSet {
        QString folder; // "super" or "user"
        std::shared_ptr<KXHotPatchConfiger> configer;
        bool mayDownload = false;
    };
    // Nothing while f_ios_patch_usable is off or neither set is active (a set
    // whose package name is no plain ".zip" file name is not); otherwise
    // downloads the active set's descriptor when it is newer and downloading
    // is allowed, else runs its installed package, and returns the set.
    std::optional<PatchSet> loadHotPatchTryUpdate(bool mayDownload);

    // Fetches, verifies and installs the descriptor's package into the set,
    // then runs it. One at a time: false, and nothing done, while another
    // download or installation runs or when the package name is not safe.
    bool downloadPatchWithConfiger(const std::shared_ptr<KXHotPatchConfiger> &configer, const QString &patchFolder);
    bool isDownloading() const { return m_downloading; }

    // How a download ended, for whoever watches (tests, logs).
    enum class DownloadOutcome { Installed, DownloadFailed, Rejected, Invalid, CopyFailed };
    using DownloadObserver = std::function<void(const QString &patchFolder, DownloadOutcome outcome)>;
    void setDownloadObserver(DownloadObserver observer) { m_downloadObserver = std::move(observer); }

    static bool checkPacketValidity(const QString &folder);
    // Runs the scripts the package folder's configer.json selects for this
    // device; the descriptor is not consulted.
    void executePatchWithPath(const QString &path, const std::shared_ptr<KXHotPatchConfiger> &configer);

    static void clearPatchs();
    static void clearPath(const QString &path);
    // Finishes or undoes a swap a killed process left, and drops unfinished
    // unpackings; the launch does it before anything is read.
    static void recoverInterruptedInstall();

    const std::shared_ptr<KXHotPatchConfiger> &patchConfiger() const { return m_patchConfiger; }
    const std::shared_ptr<KXHotPatchConfiger> &patchConfigerSuper() const { return m_patchConfigerSuper; }
    // Each setter also archives the record into its set's folder.
    void setPatchConfiger(std::shared_ptr<KXHotPatchConfiger> configer);
    void setPatchConfigerSuper(std::shared_ptr<KXHotPatchConfiger> configer);
    void savePatchConfiger();
    void savePatchConfigerSuper();

    static QString downloadFilePath();                    // Caches/userCache/patchTemp.zip
    static QString patchSetPath(const QString &patchFolder); // Documents/patch/<set>, not created
    static QString archiveName(const QString &patchFolder);  // Patch_Configer(_Super)

    // The points after which a test may stop an installation as a kill would.
    enum class InstallStep { Unpacked, Checked, Staged, Ready, OldMovedAside, NewInPlace, OldRemoved };
    // Answers false to stop after the step: nothing further happens.
    using InstallStepHook = std::function<bool(InstallStep step)>;
    static void setInstallStepHook(InstallStepHook hook);

private:
    enum class SwapResult { Done, Failed, Stopped };

    void downloadFinished(const std::shared_ptr<KXHotPatchConfiger> &configer, const QString &patchFolder,
                          qint64 installedUpdateTime);
    bool acceptsDownload(const KXHotPatchConfiger &configer, const QString &folderName, qint64 installedUpdateTime);
    void installUnpacked(const std::shared_ptr<KXHotPatchConfiger> &configer, const QString &patchFolder,
                         const QString &folderName);
    void finishDownload(const QString &patchFolder, DownloadOutcome outcome);
    QByteArray packagePublicKey() const;
    std::shared_ptr<KXHotPatchConfiger> &storedConfiger(const QString &patchFolder);
    // Every patch script runs through here.
    void runPatchScript(const QString &path);

    Options m_options;
    fnd::NotificationCenter::Token m_ucmObserver;
    std::shared_ptr<KXHotPatchConfiger> m_patchConfigerSuper;
    std::shared_ptr<KXHotPatchConfiger> m_patchConfiger;
    bool m_downloading = false;
    DownloadObserver m_downloadObserver;
    // Guards the download's and the unpacking's callbacks against a manager that is gone.
    std::unique_ptr<QObject> m_callbackContext;
};
