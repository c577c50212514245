#include "network/KXDataPackInstaller.h"

#include "core/KXSandbox.h"

#include "foundation/ArchiveExtractor.h"
#include "foundation/AtomicFile.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString kArchiveName = QStringLiteral("tempData.zip");
const QString kPackName = QStringLiteral("guide");
const QString kStagingSuffix = QStringLiteral(".new");
const QString kReadySuffix = QStringLiteral(".ready");
const QString kRetiredSuffix = QStringLiteral(".old");

KXDataPackInstaller::StepHook g_stepHook;
bool g_installing = false;

QString inUpdateFolder(const QString &name) { return KXSandbox::updateFolderPath() + QLatin1Char('/') + name; }

bool exists(const QString &path) { return QFileInfo::exists(path); }

void removeTree(const QString &path)
{
    if (exists(path) && !QDir(path).removeRecursively())
        fnd::log::warn(QStringLiteral("data pack: could not remove %1").arg(path));
}

bool rename(const QString &from, const QString &to)
{
    if (QDir().rename(from, to))
        return true;
    fnd::log::warn(QStringLiteral("data pack: could not rename %1 to %2").arg(from, to));
    return false;
}

} // namespace

QString KXDataPackInstaller::archivePath() { return inUpdateFolder(kArchiveName); }
QString KXDataPackInstaller::packFolder() { return inUpdateFolder(kPackName); }
QString KXDataPackInstaller::stagingFolder() { return inUpdateFolder(kPackName + kStagingSuffix); }
QString KXDataPackInstaller::readyFolder() { return inUpdateFolder(kPackName + kReadySuffix); }
QString KXDataPackInstaller::retiredFolder() { return inUpdateFolder(kPackName + kRetiredSuffix); }

void KXDataPackInstaller::install(const QString &archive, const QString &versionLine, QObject *context,
                                  Completion completion)
{
    g_installing = true;
    const QPointer<QObject> guard(context);
    auto finish = [guard, hasContext = context != nullptr, completion](Result result) {
        g_installing = false;
        // A stop stands for a killed process: nobody is told.
        if (result != Result::Stopped && completion && (!hasContext || guard))
            completion(result == Result::Done);
    };
    if (!prepareStaging())
        return finish(Result::Failed);
    if (!reached(Step::StagingCreated))
        return finish(Result::Stopped);
    fnd::ArchiveExtractor::extract(archive, stagingFolder(), [versionLine, finish](bool succeeded, const fnd::Error &error) {
        if (!succeeded) {
            fnd::log::warn(QStringLiteral("data pack: the archive did not unpack: %1").arg(error.localizedDescription()));
            removeTree(stagingFolder());
            return finish(Result::Failed);
        }
        if (!reached(Step::Extracted))
            return finish(Result::Stopped);
        const Result staged = finishStaging(versionLine);
        if (staged == Result::Failed)
            removeTree(stagingFolder());
        if (staged != Result::Done)
            return finish(staged);
        if (!reached(Step::Ready))
            return finish(Result::Stopped);
        finish(swapInReady());
    });
}

bool KXDataPackInstaller::isInstalling() { return g_installing; }

void KXDataPackInstaller::recover()
{
    removeTree(stagingFolder());
    if (exists(readyFolder()))
        swapInReady();
    else if (!exists(packFolder()) && exists(retiredFolder()))
        rename(retiredFolder(), packFolder());
    removeTree(retiredFolder());
}

void KXDataPackInstaller::setStepHook(StepHook hook) { g_stepHook = std::move(hook); }

bool KXDataPackInstaller::prepareStaging()
{
    removeTree(stagingFolder());
    const bool made = QDir().mkpath(stagingFolder());
    fnd::log::info(made ? QStringLiteral("创建成功") : QStringLiteral("创建失败"));
    return made;
}

// The unpacked folder must hold the tables' folder; it then gets its version
// line and becomes ready in one rename.
KXDataPackInstaller::Result KXDataPackInstaller::finishStaging(const QString &versionLine)
{
    const QString staging = stagingFolder();
    if (!QFileInfo(staging + QLatin1Char('/') + TableFolderName).isDir()) {
        fnd::log::warn(QStringLiteral("data pack: the archive holds no %1 folder").arg(TableFolderName));
        return Result::Failed;
    }
    fnd::Error error;
    if (!fnd::AtomicFile::writeFile(staging + QLatin1Char('/') + VersionFileName, versionLine.toUtf8(), &error)) {
        fnd::log::warn(QStringLiteral("data pack: %1").arg(error.localizedDescription()));
        return Result::Failed;
    }
    if (!reached(Step::VersionWritten))
        return Result::Stopped;
    removeTree(readyFolder());
    return rename(staging, readyFolder()) ? Result::Done : Result::Failed;
}

KXDataPackInstaller::Result KXDataPackInstaller::swapInReady()
{
    const QString pack = packFolder();
    if (exists(pack)) {
        removeTree(retiredFolder());
        if (!rename(pack, retiredFolder())) {
            removeTree(readyFolder());
            return Result::Failed;
        }
        if (!reached(Step::OldMovedAside))
            return Result::Stopped;
    }
    if (!rename(readyFolder(), pack)) {
        if (exists(retiredFolder()))
            rename(retiredFolder(), pack);
        removeTree(readyFolder());
        return Result::Failed;
    }
    if (!reached(Step::NewInPlace))
        return Result::Stopped;
    removeTree(retiredFolder());
    return reached(Step::OldRemoved) ? Result::Done : Result::Stopped;
}

bool KXDataPackInstaller::reached(Step step) { return !g_stepHook || g_stepHook(step); }
