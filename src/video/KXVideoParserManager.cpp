/*
 * Runs the Lua script that resolves video addresses, and keeps it current from packages a server
 * publishes. One update is a chain of callbacks: updateVideoLua asks, installOffer compares
 * versions and downloads, downloadFinished checks and unpacks, installUnpacked copies, and finish
 * ends it. m_updating stays set along that chain, so each branch that ends it has to clear the
 * flag, or later activations would check nothing. The record luaMain keeps supplies the installed
 * version, both for the request and for the comparison with the offer.
 */
#include "video/KXVideoParserManager.h"

#include "video/VideoLuaParserData.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "network/KXHTTPManager.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"
#include "script/KXScriptPackageVerifier.h"

#include "foundation/ArchiveExtractor.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace {

const QString kMainScript = QStringLiteral("main.lua");
// The folder inside the package that holds its scripts; what the archive has outside it is not
// copied.
const QString kPackageFolder = QStringLiteral("video_parser");
const QString kStagingFolder = QStringLiteral("video_parser.unpack");
const QString kDownloadFileName = QStringLiteral("video_parserTemp.zip");
const QString kReplacedMessage = QStringLiteral("替换本地lua");

QString installedScript(const QString &name)
{
    return KXCommons::getLibraryLuaPath() + u'/' + luaMain::ResourceFolder + u'/' + name;
}

// Removes a file, a link or a whole folder. A failure is only logged, so callers go on either way.
void removePath(const QString &path)
{
    const QFileInfo info(path);
    // A link to a folder is removed as a link, since removeRecursively would empty the folder it
    // points to. exists() follows links and is false for a dangling one, hence the extra
    // isSymLink(); a path where neither holds counts as removed already.
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively()
                                                           : !(info.exists() || info.isSymLink()) || QFile::remove(path);
    if (!removed)
        fnd::log::warn(QStringLiteral("error: cannot remove %1").arg(path));
}

// The file as text, or nothing when it is missing or not UTF-8.
std::optional<QByteArray> readUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder is lazy: only the conversion to QString runs it, so without this variable
    // hasError() would have nothing to report.
    [[maybe_unused]] const QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return bytes;
}

// QSaveFile writes to a temporary file and renames it over the target in commit(). After a short
// write commit() is not reached, the temporary file is dropped and the old copy stays whole.
bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Every top-level ".lua" file of the unpacked package into LuaResource, each
// replacing its old copy in one rename; files the package does not hold stay.
bool copyPackageScripts(const QString &packageFolder)
{
    const QString target = KXCommons::getLibraryLuaPath() + u'/' + luaMain::ResourceFolder;
    QDir().mkpath(target);
    const QDir source(packageFolder);
    // Subfolders are not entered, and the match is case-sensitive: "a.lua" is taken, "A.LUA" is
    // not.
    for (const QString &name : source.entryList({QStringLiteral("*.lua")}, QDir::Files | QDir::CaseSensitive)) {
        const std::optional<QByteArray> script = readUtf8(source.filePath(name));
        if (!script) {
            fnd::log::warn(QStringLiteral("video parser: %1 is not UTF-8 text and is left out").arg(name));
            // The old copy of a skipped script stays in use. installUnpacked has already read
            // main.lua this way, so a package whose main script is not text does not get this far.
            continue;
        }
        if (!writeAtomically(target + u'/' + name, *script)) {
            fnd::log::warn(QStringLiteral("error: cannot write %1").arg(target + u'/' + name));
            // Scripts copied before the failing one stay replaced, but installUnpacked then
            // records no new version, so a later activation is offered the package again.
            return false;
        }
    }
    return true;
}

} // namespace

KXVideoParserManager::KXVideoParserManager(Options options)
    : m_options(std::move(options)), m_callbackContext(std::make_unique<QObject>())
{
}

// Destroying m_callbackContext nulls the QPointers held by callbacks still under way, which is how
// they learn that the manager is gone.
KXVideoParserManager::~KXVideoParserManager() = default;

bool KXVideoParserManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    loadLuaForVideoParser();
    return false;
}

void KXVideoParserManager::applicationDidBecomeActive(ui::Application *) { updateVideoLua(); }

void KXVideoParserManager::loadLuaForVideoParser()
{
    luaMain &facade = luaMain::shareInstance();
    const QString installed = installedScript(kMainScript);
    // A newer script in a newer bundle is not taken: the installed copy stays
    // until the server publishes a newer version.
    if (QFileInfo::exists(installed))
        facade.loadLuaWithPath(installed);
    else
        facade.loadLuaWithPath(fnd::Bundle::resource(luaMain::ResourceFolder + u'/' + kMainScript));
}

void KXVideoParserManager::updateVideoLua()
{
    if (m_updating) {
        fnd::log::info(QStringLiteral("video parser: an update is running, this activation checks nothing"));
        return;
    }
    // Set before the request is made, so that a reply delivered within the call still has the last
    // word on the flag.
    m_updating = true;
    const QPointer<QObject> guard(m_callbackContext.get());
    videoLuaUpdateWithSuccess(
        [this, guard](const KXResponse &response, int) {
            // The guard is the closure's own copy, so testing it reads nothing of the manager;
            // `this` may be used only after it.
            if (!guard)
                return;
            const auto reply = response.as<VideoLuaUpdate>();
            // A null reply becomes a null offer, which installOffer ends as NotNewer, so the flag
            // is cleared on this path too.
            installOffer(reply ? reply->data : nullptr);
        },
        [this, guard](const fnd::Error &, int) {
            // A failed check does not pass through finish(), so the observer hears nothing of it.
            if (guard)
                m_updating = false;
        });
}

int KXVideoParserManager::videoLuaUpdateWithSuccess(KXSuccess success, KXFailure faild)
{
    QString version = installedVersion();
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({version, end});
    QVariantMap params;
    KXParamProtocol::setString(params, version, QStringLiteral("ver"));
    const std::optional<QVariantMap> envelope = KXRequestManager::makePostData(params, QStringLiteral("luaupdate"));
    // Without an envelope the call is still made, with an empty map: updateVideoLua relies on one
    // of the two blocks being called to clear its flag.
    return KXRequestObject::postWithURL(KXAppEngine::urlForApiType(KXApiTypeVideoLua), envelope.value_or(QVariantMap()),
                                        std::move(success), std::move(faild), KXObjectClass::of<VideoLuaUpdate>());
}

void KXVideoParserManager::installOffer(const std::shared_ptr<VideoLuaUpdateData> &offer)
{
    const auto installed = VideoLuaUpdateData::createWithDictionary(luaMain::shareInstance().videoLuaUpdateDictionary());
    // Only the exact text "true" counts as an offer, and an equal version is not newer: with 5
    // installed, an offered 5 ends here and a 6 goes on.
    if (!offer || offer->update != QLatin1String("true") || installed->versionNumber() >= offer->versionNumber())
        return finish(UpdateOutcome::NotNewer);
    // Whatever an earlier download left under this name goes first, so the checks later read only
    // this download's bytes.
    removePath(downloadFilePath());
    QDir().mkpath(QFileInfo(downloadFilePath()).path());
    const QPointer<QObject> guard(m_callbackContext.get());
    KXHTTPManager::KX_DOWNLOAD(
        offer->url, downloadFilePath(), /*append=*/false, {}, {},
        [this, guard, offer](const QVariant &) {
            // The offer travels along the chain, so the digest, the signature and the version
            // recorded at the end all come from one reply.
            if (guard)
                downloadFinished(offer);
        },
        [this, guard](const fnd::Error &error) {
            if (!guard)
                return;
            fnd::log::info(QStringLiteral("video parser: download failed: %1").arg(error.localizedDescription()));
            finish(UpdateOutcome::DownloadFailed);
        });
}

// Nothing is unpacked before both the published digest and the signature
// under the shipped key hold: the scripts run with the application's rights.
void KXVideoParserManager::downloadFinished(const std::shared_ptr<VideoLuaUpdateData> &offer)
{
    // The signature is looked at only once the digest holds. On a mismatch the downloaded file
    // stays where it is until installOffer removes it for the next download.
    if (!KXScriptPackageVerifier::digestMatches(downloadFilePath(), offer->md5)
        || !KXScriptPackageVerifier::signatureMatches(downloadFilePath(), offer->signature, packagePublicKey())) {
        fnd::log::warn(QStringLiteral("video parser: the package's MD5 or signature does not match, not installed"));
        return finish(UpdateOutcome::Rejected);
    }
    // An emptied folder of its own, so the package writes nowhere else and no
    // file of an earlier unpacking is taken for one of this package.
    removePath(stagingPath());
    QDir().mkpath(stagingPath());
    const QPointer<QObject> guard(m_callbackContext.get());
    fnd::ArchiveExtractor::extract(
        downloadFilePath(), stagingPath(),
        [this, guard, offer](bool succeeded, const fnd::Error &error) {
            if (!guard)
                return;
            if (!succeeded)
                fnd::log::warn(QStringLiteral("video parser: the package did not unpack: %1").arg(error.localizedDescription()));
            // Called whether or not the unpacking succeeded, because it also clears the staging
            // folder and the download and ends the update. With no main.lua unpacked the outcome
            // is NoMainScript.
            installUnpacked(offer);
        },
        m_callbackContext.get(), fnd::ArchiveExtractor::Format::Zip);
}

// The scripts go in before the record names their version: a process killed
// between the two leaves the old version recorded, so the next activation
// installs the package again instead of keeping old scripts under the new version.
void KXVideoParserManager::installUnpacked(const std::shared_ptr<VideoLuaUpdateData> &offer)
{
    const QString package = stagingPath() + u'/' + kPackageFolder;
    UpdateOutcome outcome = UpdateOutcome::NoMainScript;
    // Tested before anything is copied, so a package without a main script leaves the installed
    // ones untouched.
    if (!readUtf8(package + u'/' + kMainScript)) {
        fnd::log::warn(QStringLiteral("video parser: the package has no readable %1/%2").arg(kPackageFolder, kMainScript));
    } else if (!copyPackageScripts(package)) {
        outcome = UpdateOutcome::CopyFailed;
    } else {
        fnd::log::info(kReplacedMessage);
        luaMain &facade = luaMain::shareInstance();
        facade.setVideoLuaUpdateData(offer);
        // Puts the new script to use in this run instead of waiting for the next launch.
        facade.loadLuaWithPath(installedScript(kMainScript));
        outcome = UpdateOutcome::Installed;
    }
    // Reached with each of the three outcomes, so neither the unpacked files nor the package
    // outlive the attempt.
    removePath(stagingPath());
    removePath(downloadFilePath());
    finish(outcome);
}

void KXVideoParserManager::finish(UpdateOutcome outcome)
{
    // Cleared before the observer is called, so the observer may start another update at once.
    m_updating = false;
    if (m_updateObserver)
        m_updateObserver(outcome);
}

QByteArray KXVideoParserManager::packagePublicKey() const
{
    if (!m_options.packagePublicKey.isEmpty())
        return m_options.packagePublicKey;
    return KXScriptPackageVerifier::configuredPublicKey();
}

QString KXVideoParserManager::installedVersion()
{
    // Empty while no version is recorded; the update request then sends an empty `ver`.
    return luaMain::shareInstance().videoLuaUpdateDictionary().value(QStringLiteral("ver")).toString();
}

qint64 KXVideoParserManager::parseVideo(const QString &sourceUrl, luaMain::Callback callBack)
{
    // Building the argument as JSON escapes what a plain concatenation would break: the address
    // a"b becomes {"url":"a\"b"}.
    const QString parameter =
        QString::fromUtf8(QJsonDocument(QJsonObject{{"url", sourceUrl}}).toJson(QJsonDocument::Compact));
    return luaMain::shareInstance().callFunction(QStringLiteral("parse_video"), {parameter}, std::move(callBack),
                                                 KXObjectClass::of<VideoLuaParserData>());
}

QString KXVideoParserManager::downloadFilePath() { return KXCommons::getLibraryCachesPath() + u'/' + kDownloadFileName; }

QString KXVideoParserManager::stagingPath() { return KXCommons::getLibraryLuaPath() + u'/' + kStagingFolder; }
