/*
 * Keeps two patch sets, super and user, on disk and runs the scripts of the one that is switched
 * on. At launch it clears or repairs the folders, reads the stored descriptors and runs what is
 * installed; a later configuration update may download a newer package instead. A download passes
 * through acceptsDownload, the unpacker and installUnpacked, which swaps folders by renames so
 * that recoverPatchSet can settle an install cut off halfway. One download runs at a time, and
 * finishDownload is what frees the slot. The stored descriptors are never null, which lets
 * versions be compared without a check.
 */
#include "script/KXHotPatchManager.h"

#include "script/KXHotPatchPackage.h"
#include "script/KXScriptPackageVerifier.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"
#include "network/KXHTTPManager.h"

#include "foundation/ArchiveExtractor.h"
#include "foundation/Device.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString kUcmUpdateSuccess = QStringLiteral("UCMUpdateSuccessNotification");

const QString kPatchUsable = QStringLiteral("f_ios_patch_usable");
const QString kSuperConfiger = QStringLiteral("f_ios_patch_configer_super");
const QString kSuperSwitch = QStringLiteral("f_ios_patch_switch_super");
const QString kUserConfiger = QStringLiteral("f_ios_patch_configer");
const QString kUserSwitch = QStringLiteral("f_ios_patch_switch");

// Holds the application's build, not a patch version; a different build at launch discards the
// installed sets.
const QString kHotPatchVersionKey = QStringLiteral("HotPatchVersion");

// The set names serve both as folder names on disk and as the identifiers passed between the
// methods.
const QString kSuperFolder = QStringLiteral("super");
const QString kUserFolder = QStringLiteral("user");
const QString kTempFolder = QStringLiteral("temp");
// The archive lies inside its set's folder, next to the package folder, so one rename moves both.
// Under a changed name the stored descriptor would no longer be found, and the set would count as
// version 0.
const QString kUserArchive = QStringLiteral("Patch_Configer");
const QString kSuperArchive = QStringLiteral("Patch_Configer_Super");
const QString kDownloadFileName = QStringLiteral("patchTemp.zip");

// Siblings of a set's folder while a new package is put in its place.
const QString kStagingSuffix = QStringLiteral(".new");
// A folder gets this suffix by one rename after its package and archive are both inside, so its
// presence marks a complete set.
const QString kReadySuffix = QStringLiteral(".ready");
const QString kRetiredSuffix = QStringLiteral(".old");

const QString kRejectedMessage = QStringLiteral("MD5错误或时间不匹配，不予解压补丁包");
const QString kInvalidMessage = QStringLiteral("configer.json校验失败");

KXHotPatchManager::InstallStepHook g_hotPatchStepHook;

// Without a hook the install runs on. A hook that returns false makes the caller return at once
// with no cleanup, leaving the folders as they would be had the process ended at that step.
bool hotPatchReached(KXHotPatchManager::InstallStep step) { return !g_hotPatchStepHook || g_hotPatchStepHook(step); }

QString inPatchRoot(const QString &name) { return KXCommons::getPatchPath() + u'/' + name; }

bool hotPatchExists(const QString &path) { return QFileInfo::exists(path); }

// QDir::rename does not replace an existing target, so callers clear the target or check that it
// is absent beforehand.
bool hotPatchRename(const QString &from, const QString &to)
{
    if (QDir().rename(from, to))
        return true;
    fnd::log::warn(QStringLiteral("hot patch: could not rename %1 to %2").arg(from, to));
    return false;
}

// A set is on when its descriptor text parses, its switch reads exactly "1"
// and its package name can name a folder.
std::shared_ptr<KXHotPatchConfiger> switchedOnConfiger(const QString &configerKey, const QString &switchKey)
{
    auto configer = KXHotPatchConfiger::createWithJSONText(KXAppEngine::stringForUCMKey(configerKey));
    if (!configer || KXAppEngine::stringForUCMKey(switchKey) != QLatin1String("1"))
        return nullptr;
    // loadHotPatchTryUpdate dereferences the folder name without testing it, and relies on this
    // check.
    if (!configer->packageFolderName()) {
        fnd::log::warn(QStringLiteral("hot patch: %1 names no plain package file").arg(configerKey));
        return nullptr;
    }
    return configer;
}

// Finishes a swap that had become ready, or undoes one cut off after the old
// set was moved aside; anything half made is dropped.
void recoverPatchSet(const QString &set)
{
    const QString current = inPatchRoot(set);
    const QString staging = current + kStagingSuffix;
    const QString ready = current + kReadySuffix;
    const QString retired = current + kRetiredSuffix;
    // A staging folder may lack its package or its archive, so it is never carried forward.
    KXHotPatchManager::clearPath(staging);
    // With ready and current both present, the old set moves aside and ready takes its place. With
    // ready and retired but no current, the cut came between the two renames, and only the second
    // is still to do.
    if (hotPatchExists(ready)) {
        if (hotPatchExists(current)) {
            KXHotPatchManager::clearPath(retired);
            if (!hotPatchRename(current, retired)) {
                // The old set is still in its place, so the new one is given up and the old one
                // stays in use.
                KXHotPatchManager::clearPath(ready);
                return;
            }
        }
        if (!hotPatchRename(ready, current))
            KXHotPatchManager::clearPath(ready);
    }
    // Reached without a current folder when no ready set existed or its rename failed; the old set
    // then comes back.
    if (!hotPatchExists(current) && hotPatchExists(retired))
        hotPatchRename(retired, current);
    // Has to come last: until here the retired folder may be the only whole copy of the set.
    KXHotPatchManager::clearPath(retired);
}

} // namespace

// Both descriptors start as fresh ones with version "0", so storedConfiger has something to return
// even before launch has read the archives. The callback context is an object whose destruction
// empties the QPointer guards held by pending download and unpack callbacks.
KXHotPatchManager::KXHotPatchManager(Options options)
    : m_options(std::move(options)),
      m_patchConfigerSuper(std::make_shared<KXHotPatchConfiger>()),
      m_patchConfiger(std::make_shared<KXHotPatchConfiger>()),
      m_callbackContext(std::make_unique<QObject>())
{
    // The handler captures this and runs on the main queue; it is the path on which downloading is
    // allowed.
    m_ucmObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        kUcmUpdateSuccess, {}, fnd::Dispatch::mainQueue(),
        [this](const fnd::Notification &) { loadHotPatchTryUpdate(true); });
}

KXHotPatchManager::~KXHotPatchManager()
{
    // The notification handler has no guard of its own, so it must be unregistered before the
    // members go away.
    fnd::NotificationCenter::defaultCenter().removeObserver(m_ucmObserver);
}

bool KXHotPatchManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    const QString build = KXDevice::appBuild();
    // Patches belong to the build they were installed under. For an unchanged build the repair
    // runs before the archives are read below, since it may put another set, with another
    // descriptor, in place.
    if (defaults.stringForKey(kHotPatchVersionKey) != build)
        clearPatchs();
    else
        recoverInterruptedInstall();
    // Recorded after the clearing, so a launch cut off in between clears again next time.
    defaults.setObject(build, kHotPatchVersionKey);
    defaults.synchronize();

    // Taken as stored (nothing stored reads as empty): writing it straight
    // back would only put two synchronous file writes before the first screen.
    auto storedSuper = KXHotPatchConfiger::unarchiveFromFile(patchSetPath(kSuperFolder) + u'/' + kSuperArchive);
    // A missing or unreadable archive gives a fresh descriptor, against which any published
    // version above 0 is newer.
    m_patchConfigerSuper = storedSuper ? storedSuper : std::make_shared<KXHotPatchConfiger>();
    auto storedUser = KXHotPatchConfiger::unarchiveFromFile(patchSetPath(kUserFolder) + u'/' + kUserArchive);
    m_patchConfiger = storedUser ? storedUser : std::make_shared<KXHotPatchConfiger>();

    // Launch runs what is already on disk and starts no download.
    loadHotPatchTryUpdate(false);
    return true;
}

std::optional<KXHotPatchManager::PatchSet> KXHotPatchManager::loadHotPatchTryUpdate(bool mayDownload)
{
    // The general switch comes first; when it is off, neither set is looked at.
    if (!KXAppEngine::boolForUCMKey(kPatchUsable))
        return std::nullopt;
    std::optional<PatchSet> active;
    // The super set wins: the user set is considered only if the super one is off or its
    // descriptor is unusable, so at most one set is active.
    if (auto configer = switchedOnConfiger(kSuperConfiger, kSuperSwitch))
        active = PatchSet{kSuperFolder, configer, mayDownload};
    else if (auto configer = switchedOnConfiger(kUserConfiger, kUserSwitch))
        active = PatchSet{kUserFolder, configer, mayDownload};
    if (!active)
        return std::nullopt;

    // Published 3 against stored 2 starts a download, and the scripts then run at the end of the
    // install. Published 3 against stored 3, or a call that may not download, runs the folder on
    // disk now.
    if (mayDownload && active->configer->versionNumber() > storedConfiger(active->folder)->versionNumber()) {
        downloadPatchWithConfiger(active->configer, active->folder);
    } else {
        // The folder is named by the published descriptor, not by the stored one.
        const QString package = patchSetPath(active->folder) + u'/' + *active->configer->packageFolderName();
        executePatchWithPath(package, active->configer);
    }
    return active;
}

// True means that a download was started, not that it succeeded; the outcome reaches the download
// observer through finishDownload. False leaves the running state untouched, and the observer is
// not called.
bool KXHotPatchManager::downloadPatchWithConfiger(const std::shared_ptr<KXHotPatchConfiger> &configer,
                                                  const QString &patchFolder)
{
    if (!configer || (patchFolder != kSuperFolder && patchFolder != kUserFolder) || !configer->packageFolderName())
        return false;
    // A second download would write the same download file and temp folder.
    if (m_downloading) {
        fnd::log::info(QStringLiteral("hot patch: a download is running, %1 waits for the next update").arg(patchFolder));
        return false;
    }
    m_downloading = true;
    // The stamp is taken now and carried along, so the finished package is judged against the set
    // that was installed when its download began.
    const qint64 installedUpdateTime = storedConfiger(patchFolder)->updateTimeNumber();
    const QString target = KXCommons::getLibraryOtherFilePath() + u'/' + kDownloadFileName;
    clearPath(target);
    const QPointer<QObject> guard(m_callbackContext.get());
    KXHTTPManager::KX_DOWNLOAD(
        configer->patchUrl, target, /*append=*/false, {}, {},
        [this, guard, configer, patchFolder, installedUpdateTime](const QVariant &) {
            // The guard is tested before any member is used, because the manager may have been
            // destroyed while the transfer ran.
            if (guard)
                downloadFinished(configer, patchFolder, installedUpdateTime);
        },
        [this, guard, patchFolder](const fnd::Error &error) {
            if (!guard)
                return;
            fnd::log::info(QStringLiteral("hot patch: download failed: %1").arg(error.localizedDescription()));
            clearPath(downloadFilePath());
            finishDownload(patchFolder, DownloadOutcome::DownloadFailed);
        });
    return true;
}

void KXHotPatchManager::downloadFinished(const std::shared_ptr<KXHotPatchConfiger> &configer,
                                         const QString &patchFolder, qint64 installedUpdateTime)
{
    const QString folderName = *configer->packageFolderName();
    // A refused file is deleted before anything is unpacked, and the installed set is left as it
    // was.
    if (!acceptsDownload(*configer, folderName, installedUpdateTime)) {
        fnd::log::warn(kRejectedMessage);
        clearPath(downloadFilePath());
        return finishDownload(patchFolder, DownloadOutcome::Rejected);
    }
    const QString temp = inPatchRoot(kTempFolder);
    // Emptied first, so that what is checked and moved later can't include files from an earlier
    // package.
    clearPath(temp);
    QDir().mkpath(temp);
    const QPointer<QObject> guard(m_callbackContext.get());
    fnd::ArchiveExtractor::extract(
        downloadFilePath(), temp,
        [this, guard, configer, patchFolder, folderName](bool succeeded, const fnd::Error &error) {
            if (!guard)
                return;
            if (!succeeded)
                fnd::log::warn(QStringLiteral("hot patch: the package did not unpack: %1").arg(error.localizedDescription()));
            if (!hotPatchReached(InstallStep::Unpacked))
                return;
            installUnpacked(configer, patchFolder, folderName);
        },
        m_callbackContext.get(), fnd::ArchiveExtractor::Format::Zip);
}

// The digest first, as published; then the release stamp; then the
// signature, so code nobody signed never reaches the unpacker.
bool KXHotPatchManager::acceptsDownload(const KXHotPatchConfiger &configer, const QString &folderName,
                                        qint64 installedUpdateTime)
{
    if (!KXScriptPackageVerifier::digestMatches(downloadFilePath(), configer.md5))
        return false;
    // The stamp ties the name to the descriptor and must move forward. Stamp "1700" with folder
    // "patch_1700" passes over an installed 1600; over an installed 1700 it is refused, since
    // equal is not newer.
    if (!folderName.contains(configer.updateTime) || configer.updateTimeNumber() <= installedUpdateTime)
        return false;
    return KXScriptPackageVerifier::signatureMatches(downloadFilePath(), configer.signature, packagePublicKey());
}

// Works in a fixed order: check the unpacked folder, assemble the new set beside the old, move the
// old aside, move the new in, then drop the old. At each point where the process could end, the
// names of the folders left behind tell recoverPatchSet which set to keep.
void KXHotPatchManager::installUnpacked(const std::shared_ptr<KXHotPatchConfiger> &configer,
                                        const QString &patchFolder, const QString &folderName)
{
    const QString unpacked = inPatchRoot(kTempFolder) + u'/' + folderName;
    // Checked while still in temp, so an invalid package costs the installed set nothing.
    const bool valid = checkPacketValidity(unpacked);
    if (!valid) {
        fnd::log::warn(kInvalidMessage);
        clearPath(downloadFilePath());
        clearPath(inPatchRoot(kTempFolder));
        return finishDownload(patchFolder, DownloadOutcome::Invalid);
    }
    if (!hotPatchReached(InstallStep::Checked))
        return;

    // The new set is assembled beside the old one: the package folder moved
    // out of temp and the descriptor's archive, then made ready in one rename.
    const QString current = inPatchRoot(patchFolder);
    const QString staging = current + kStagingSuffix;
    const QString ready = current + kReadySuffix;
    const QString retired = current + kRetiredSuffix;
    // Leftovers under these names would make the renames below fail.
    clearPath(staging);
    clearPath(ready);
    fnd::Error error;
    // The steps stop at the first failure. The descriptor is archived into the same folder as its
    // package, so the two arrive in place together and the stored version can't run ahead of the
    // scripts.
    bool staged = QDir().mkpath(staging) && hotPatchRename(unpacked, staging + u'/' + folderName)
        && configer->archiveToFile(staging + u'/' + archiveName(patchFolder), &error);
    if (staged && !hotPatchReached(InstallStep::Staged))
        return;
    staged = staged && hotPatchRename(staging, ready);
    if (staged && !hotPatchReached(InstallStep::Ready))
        return;

    bool swapped = staged;
    // A first install has no current folder and goes straight to the second rename.
    if (swapped && hotPatchExists(current)) {
        clearPath(retired);
        swapped = hotPatchRename(current, retired);
        if (swapped && !hotPatchReached(InstallStep::OldMovedAside))
            return;
    }
    // Between the two renames the set has no current folder; if the process ends there, the next
    // launch finds the ready folder and completes the move.
    swapped = swapped && hotPatchRename(ready, current);
    if (swapped && !hotPatchReached(InstallStep::NewInPlace))
        return;
    if (!swapped) {
        // As when a copy into the emptied folder fails: the set is gone from
        // disk and starts from version "0" at the next launch.
        fnd::log::warn(QStringLiteral("hot patch: could not put the package in place %1").arg(error.localizedDescription()));
        // The descriptor in memory is not replaced on this path, so the published version still
        // counts as newer and a later configuration update tries again.
        clearPath(staging);
        clearPath(ready);
        clearPath(retired);
        clearPath(current);
        clearPath(downloadFilePath());
        clearPath(inPatchRoot(kTempFolder));
        return finishDownload(patchFolder, DownloadOutcome::CopyFailed);
    }
    // Dropped only now that the new set stands in its place; before this the old one could still
    // be needed for recovery.
    clearPath(retired);
    if (!hotPatchReached(InstallStep::OldRemoved))
        return;

    // The archive is already in the set's folder; the stored record follows it.
    storedConfiger(patchFolder) = configer;
    clearPath(downloadFilePath());
    clearPath(inPatchRoot(kTempFolder));
    // The new scripts run in this session, before the observer hears of the install and while
    // further downloads are still held off.
    executePatchWithPath(current + u'/' + folderName, configer);
    finishDownload(patchFolder, DownloadOutcome::Installed);
}

void KXHotPatchManager::finishDownload(const QString &patchFolder, DownloadOutcome outcome)
{
    // Lowered before the observer is called, so the observer may start the next download itself.
    // An ending that skipped this method would leave later downloads refused.
    m_downloading = false;
    if (m_downloadObserver)
        m_downloadObserver(patchFolder, outcome);
}

QByteArray KXHotPatchManager::packagePublicKey() const
{
    // A key given in the options takes precedence over the configured one.
    if (!m_options.packagePublicKey.isEmpty())
        return m_options.packagePublicKey;
    return KXScriptPackageVerifier::configuredPublicKey();
}

// Any name other than the super folder's selects the user descriptor; downloadPatchWithConfiger
// admits just the two names beforehand.
std::shared_ptr<KXHotPatchConfiger> &KXHotPatchManager::storedConfiger(const QString &patchFolder)
{
    return patchFolder == kSuperFolder ? m_patchConfigerSuper : m_patchConfiger;
}

bool KXHotPatchManager::checkPacketValidity(const QString &folder) { return KXHotPatchPackage::checkPacketValidity(folder); }

void KXHotPatchManager::executePatchWithPath(const QString &path, const std::shared_ptr<KXHotPatchConfiger> &)
{
    const QString systemVersion = fnd::Device::current().systemVersion();
    // The system version decides, inside scriptsToRun, which scripts are returned; they run one
    // after another in the order given.
    for (const QString &script : KXHotPatchPackage::scriptsToRun(path, systemVersion)) {
        fnd::log::info(QStringLiteral("file: %1").arg(script));
        runPatchScript(script);
    }
}

void KXHotPatchManager::runPatchScript(const QString &path)
{
    if (m_options.runScript)
        m_options.runScript(path);
    else
        fnd::log::warn(QStringLiteral("hot patch: no script runner installed, %1 not run").arg(path));
}

void KXHotPatchManager::clearPatchs()
{
    // The swap folders go as well: a ready folder left behind would be installed by the repair at
    // the next launch of the same build.
    for (const QString &set : {kSuperFolder, kUserFolder}) {
        clearPath(inPatchRoot(set));
        clearPath(inPatchRoot(set + kStagingSuffix));
        clearPath(inPatchRoot(set + kReadySuffix));
        clearPath(inPatchRoot(set + kRetiredSuffix));
    }
    clearPath(inPatchRoot(kTempFolder));
}

void KXHotPatchManager::clearPath(const QString &path)
{
    const QFileInfo info(path);
    // isDir follows links, so the link test keeps the recursive removal out of a directory that is
    // merely linked to; the link itself is removed below. A broken link does not count as
    // existing, hence the second link test. A missing path is left without effect.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

void KXHotPatchManager::recoverInterruptedInstall()
{
    // Temp holds nothing worth keeping across a launch, as an install moves its package out before
    // the swap.
    clearPath(inPatchRoot(kTempFolder));
    recoverPatchSet(kSuperFolder);
    recoverPatchSet(kUserFolder);
}

void KXHotPatchManager::setPatchConfiger(std::shared_ptr<KXHotPatchConfiger> configer)
{
    // Null resets to a fresh descriptor rather than storing null, which keeps storedConfiger
    // dereferenceable; the result is written to disk at once.
    m_patchConfiger = configer ? std::move(configer) : std::make_shared<KXHotPatchConfiger>();
    savePatchConfiger();
}

void KXHotPatchManager::setPatchConfigerSuper(std::shared_ptr<KXHotPatchConfiger> configer)
{
    m_patchConfigerSuper = configer ? std::move(configer) : std::make_shared<KXHotPatchConfiger>();
    savePatchConfigerSuper();
}

void KXHotPatchManager::savePatchConfiger()
{
    m_patchConfiger->archiveToFile(KXCommons::getPatchPathWithFolder(kUserFolder) + u'/' + kUserArchive);
}

void KXHotPatchManager::savePatchConfigerSuper()
{
    m_patchConfigerSuper->archiveToFile(KXCommons::getPatchPathWithFolder(kSuperFolder) + u'/' + kSuperArchive);
}

QString KXHotPatchManager::downloadFilePath() { return KXCommons::getLibraryCachesPath() + u'/' + kDownloadFileName; }

QString KXHotPatchManager::patchSetPath(const QString &patchFolder)
{
    return KXCommons::getPatchPath() + u'/' + patchFolder;
}

// Must give the names that launch reads, or an installed set would come back as version 0.
QString KXHotPatchManager::archiveName(const QString &patchFolder)
{
    return patchFolder == kSuperFolder ? kSuperArchive : kUserArchive;
}

// The hook is shared by the whole process, not held per manager; an empty one lets installs run
// through.
void KXHotPatchManager::setInstallStepHook(InstallStepHook hook) { g_hotPatchStepHook = std::move(hook); }
