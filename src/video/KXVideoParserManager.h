#pragma once

#include "video/VideoLuaUpdateData.h"

#include "network/KXRequestBlocks.h"
#include "script/luaMain.h"
#include "ui/ApplicationEvents.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Keeps the video-parser script, which resolves the addresses of some video
// sources, loaded and up to date: loaded at launch, a newer version looked for
// at every activation, downloaded, verified (MD5 and signature) and installed
// into the Lua folder's LuaResource, where it stays across launches.
class KXVideoParserManager : public ui::AppDidFinishLaunching, public ui::AppDidBecomeActive {
public:
    struct Options {
        // The raw 32-byte Ed25519 key packages are signed with; empty reads
        // the hexadecimal setting ScriptPackagePublicKey of the system configuration.
        QByteArray packagePublicKey;
    };
    explicit KXVideoParserManager(Options options = {});
    ~KXVideoParserManager() override;
    KXVideoParserManager(const KXVideoParserManager &) = delete;
    KXVideoParserManager &operator=(const KXVideoParserManager &) = delete;

    // Loads the installed script; answers false.
    bool applicationDidFinishLaunchingWithOptions(ui::Application *application,
                                                  const QVariantMap &launchOptions) override;
    void applicationDidBecomeActive(ui::Application *application) override;

    // Runs LuaResource/main.lua of the Lua folder, or the bundle's while there is none.
    static void loadLuaForVideoParser();
    // Asks for a newer version and installs it; a failed check does nothing.
    // One update at a time: an activation while one runs is skipped.
    void updateVideoLua();
    bool isUpdating() const { return m_updating; }
    // "luaupdate" {ver} to the video-script server; success gets a VideoLuaUpdate.
    static int videoLuaUpdateWithSuccess(KXSuccess success, KXFailure faild);
    // Takes the offer when it is newer than the installed version.
    void installOffer(const std::shared_ptr<VideoLuaUpdateData> &offer);

    // The installed script's version, which the video requests send as `ver`.
    static QString installedVersion();

    // Calls the script's parse_video with {"url": sourceUrl}; the answer is a
    // VideoLuaParserData, or the facade's error answer {"code": "800"}.
    static qint64 parseVideo(const QString &sourceUrl, luaMain::Callback callBack);

    // How an offer ended, for whoever watches (tests, logs).
    enum class UpdateOutcome { NotNewer, DownloadFailed, Rejected, NoMainScript, CopyFailed, Installed };
    using UpdateObserver = std::function<void(UpdateOutcome outcome)>;
    void setUpdateObserver(UpdateObserver observer) { m_updateObserver = std::move(observer); }

    static QString downloadFilePath(); // Caches/userCache/video_parserTemp.zip
    static QString stagingPath();      // an emptied folder of the Lua folder the package unpacks into

private:
    void downloadFinished(const std::shared_ptr<VideoLuaUpdateData> &offer);
    void installUnpacked(const std::shared_ptr<VideoLuaUpdateData> &offer);
    void finish(UpdateOutcome outcome);
    QByteArray packagePublicKey() const;

    Options m_options;
    UpdateObserver m_updateObserver;
    // From the check until the offer has ended: two updates would share the
    // download file and the staging folder.
    bool m_updating = false;
    // Guards the download's and the unpacking's callbacks against a manager that is gone.
    std::unique_ptr<QObject> m_callbackContext;
};
