/*
 * Lists a folder tree as photo albums and saves pictures into one of them. Listing is posted to
 * the main thread and reads the folders there. Both ways of saving meet in assetsLibrarySave,
 * which posts a refusal straight away or sends encoding and writing to the background, then passes
 * the outcome to the completion. Access status and the forced save failure are shared by the whole
 * process, as is the list of live libraries that the one-call save picks from.
 */
#include "photos/AssetsLibrary.h"

#include "foundation/AtomicFile.h"
#include "foundation/Dispatch.h"
#include "foundation/Sandbox.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

const QString kAssetsLibraryRootVariable = QStringLiteral("KX_PHOTO_LIBRARY");
const QString kAssetsLibraryDocumentsFolder = QStringLiteral("PhotoLibrary");
const QString kAssetsLibrarySavedNamePattern = QStringLiteral("IMG_%1.JPG");
const QString kAssetsLibraryUserDeniedText = QStringLiteral("User denied access");
const QString kAssetsLibraryGloballyDeniedText = QStringLiteral("Global denied access");
const QString kAssetsLibraryWriteFailedText = QStringLiteral("Write failed");
constexpr int kAssetsLibraryJpegQuality = 95;
constexpr int kAssetsLibrarySavedNameDigits = 4;

// Holds the enum's number; being atomic, it can be read and set from different threads without a
// lock.
std::atomic<int> g_assetsLibraryStatus{int(photos::AuthorizationStatus::Authorized)};

// Guards the forced error below, which each save copies out so that it need not hold the lock any
// longer.
QMutex g_assetsLibrarySaveFailureMutex;
std::optional<fnd::Error> g_assetsLibrarySaveFailure;

// Saves from any library may run at once on the pool: choosing the next free
// name and writing the file under one lock keeps two saves off one name.
QMutex g_assetsLibraryWriteMutex;

// Libraries alive on the main thread, oldest first: the one-call save goes to
// the newest.
std::vector<photos::AssetsLibrary *> g_assetsLibraryLive;
QPointer<photos::AssetsLibrary> g_assetsLibraryDefault;

fnd::Error assetsLibraryWriteError(const QString &detail)
{
    return fnd::Error(photos::AssetsLibrary::ErrorDomain, photos::AssetsLibrary::WriteFailedError,
                      detail.isEmpty() ? kAssetsLibraryWriteFailedText
                                       : kAssetsLibraryWriteFailedText + QStringLiteral(": ") + detail);
}

// One above the highest "IMG_<n>" of the album (whatever its extension), so
// saved pictures keep counting up when older ones are deleted.
QString assetsLibraryNextSavedName(const QString &folder)
{
    // IMG_0007.png and img_12.mov both count, while IMG_12_edit.JPG does not, because only digits
    // may stand between the underscore and the dot.
    static const QRegularExpression numbered(QStringLiteral("^IMG_(\\d+)\\.[^.]+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    qint64 highest = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = numbered.match(name);
        // A number too large for qint64 converts to 0 and so leaves the highest unchanged.
        if (match.hasMatch())
            highest = std::max(highest, match.captured(1).toLongLong());
    }
    // Four digits are a minimum, not a limit: a highest of 41 gives IMG_0042.JPG, an empty folder
    // IMG_0001.JPG, and 9999 is followed by IMG_10000.JPG.
    return kAssetsLibrarySavedNamePattern.arg(highest + 1, kAssetsLibrarySavedNameDigits, 10, QLatin1Char('0'));
}

// Now, or just past the album's newest file when its clock runs ahead, so
// the saved picture is the album's newest asset.
QDateTime assetsLibrarySavedTime(const QString &folder)
{
    QDateTime time = QDateTime::currentDateTimeUtc();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files) {
        const QDateTime modified = file.lastModified();
        // An equal time is moved on as well, since a tie would be settled by name. With the clock
        // at 12:00:00.000 and a file dated 12:00:05.000, the result is 12:00:05.001.
        if (modified >= time)
            time = modified.addMSecs(1);
    }
    return time;
}

// Changes only the modification time, which is what albums sort by; UTIME_OMIT leaves the access
// time alone. The milliseconds are split into seconds and nanoseconds, so 1500 becomes 1 s and
// 500000000 ns.
bool assetsLibrarySetModified(const QString &path, const QDateTime &time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long(ms % 1000) * 1000000L;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Runs on the pool.
std::optional<fnd::Error> assetsLibraryWrite(const QString &folder, const QImage &image)
{
    // Encoding happens in memory before the lock is taken, so several saves can compress at once,
    // and a picture that fails to encode leaves no folder or file behind.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(kAssetsLibraryJpegQuality);
    if (!writer.write(image))
        return assetsLibraryWriteError(writer.errorString());

    // Held until the function returns, which covers the commit as well. The date is derived from
    // the files already in the album, so the next save has to see this one's file to be dated
    // after it.
    QMutexLocker lock(&g_assetsLibraryWriteMutex);
    if (!QDir().mkpath(folder))
        return assetsLibraryWriteError(QStringLiteral("cannot create %1").arg(folder));
    fnd::AtomicFile file(folder + QLatin1Char('/') + assetsLibraryNextSavedName(folder));
    fnd::Error error;
    if (!file.open(&error) || !file.write(bytes, &error))
        return assetsLibraryWriteError(error.localizedDescription());
    // Dated before it appears, so no listing sees it with another time.
    if (!assetsLibrarySetModified(file.temporaryPath(), assetsLibrarySavedTime(folder)))
        return assetsLibraryWriteError(QStringLiteral("cannot date %1").arg(file.path()));
    if (!file.commit(&error))
        return assetsLibraryWriteError(error.localizedDescription());
    // An empty optional means success, here and in the completion.
    return std::nullopt;
}

// A null context reports even when no library is left by then.
void assetsLibrarySave(const QString &folder, const QImage &image, photos::AssetsLibrary::SaveCompletion completion,
                       const QObject *context)
{
    // A forced failure takes precedence over the check for a null picture, so that error is
    // reported whatever the picture is.
    std::optional<fnd::Error> refusal;
    {
        QMutexLocker lock(&g_assetsLibrarySaveFailureMutex);
        refusal = g_assetsLibrarySaveFailure;
    }
    if (!refusal && image.isNull())
        refusal = assetsLibraryWriteError(QStringLiteral("no picture"));
    if (refusal) {
        // Refusals are posted too rather than reported from inside the call, so callers meet the
        // same order of events whether or not anything gets written.
        fnd::Dispatch::main(
            [completion = std::move(completion), error = *refusal] {
                if (completion)
                    completion(error);
            },
            context);
        return;
    }
    // The job holds its own copies of the folder and the picture and does not touch the library,
    // so the library may be destroyed while the file is being written. The context governs only
    // the report.
    fnd::Dispatch::background([folder, image] { return assetsLibraryWrite(folder, image); },
                              [completion = std::move(completion)](std::optional<fnd::Error> error) {
                                  if (completion)
                                      completion(error);
                              },
                              context);
}

} // namespace

namespace photos {

AssetsLibrary::AssetsLibrary(QObject *parent)
    : QObject(parent)
{
    // The list has no lock, so libraries must be created and destroyed on the main thread.
    g_assetsLibraryLive.push_back(this);
}

// Without this the one-call save could pick a pointer to a destroyed library.
AssetsLibrary::~AssetsLibrary() { std::erase(g_assetsLibraryLive, this); }

QString AssetsLibrary::root() const
{
    // A path set by setRoot() wins over the environment variable, which wins over the sandbox
    // folder.
    if (!m_root.isEmpty())
        return m_root;
    const QString fromEnvironment = qEnvironmentVariable(kAssetsLibraryRootVariable.toUtf8().constData());
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return fnd::Sandbox::documents() + QLatin1Char('/') + kAssetsLibraryDocumentsFolder;
}

void AssetsLibrary::setRoot(const QString &path) { m_root = path; }

// Follows root() at the moment of the call, so a save is bound to its folder when requested,
// whereas a listing looks the root up only when it reports.
QString AssetsLibrary::savedPhotosPath() const { return root() + QLatin1Char('/') + SavedPhotosFolder; }

AuthorizationStatus AssetsLibrary::authorizationStatus() { return AuthorizationStatus(g_assetsLibraryStatus.load()); }

void AssetsLibrary::setAuthorizationStatus(AuthorizationStatus status) { g_assetsLibraryStatus.store(int(status)); }

void AssetsLibrary::enumerateGroups(GroupsBlock block, FailureBlock failure)
{
    const AuthorizationStatus status = authorizationStatus();
    // Only these two states refuse; NotDetermined lists the albums just as Authorized does.
    if (status == AuthorizationStatus::Restricted || status == AuthorizationStatus::Denied) {
        const fnd::Error error = status == AuthorizationStatus::Denied
                                     ? fnd::Error(ErrorDomain, AccessUserDeniedError, kAssetsLibraryUserDeniedText)
                                     : fnd::Error(ErrorDomain, AccessGloballyDeniedError, kAssetsLibraryGloballyDeniedText);
        fnd::Dispatch::main(
            [failure = std::move(failure), error] {
                if (failure)
                    failure(error);
            },
            this);
        return;
    }
    // Capturing this is sound only because the library is also the context, which drops the call
    // once the library is gone.
    fnd::Dispatch::main(
        [this, block = std::move(block)] {
            if (!block)
                return;
            // Read at the turn that reports, so the albums are those of that moment.
            const QString folder = root();
            QFileInfoList albums = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
            std::sort(albums.begin(), albums.end(), [](const QFileInfo &a, const QFileInfo &b) {
                // Names differing only in case are ordered by a second, case-sensitive comparison,
                // so "Trip" always comes before "trip".
                const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
                return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
            });
            // All groups are built before the first call to the block, so folders it creates or
            // deletes do not disturb the walk.
            std::vector<AssetsGroupPtr> groups;
            for (const QFileInfo &album : albums) {
                // The match is exact, so a folder named "camera roll" is listed as an ordinary
                // album.
                const bool roll = album.fileName() == SavedPhotosFolder;
                auto group = std::make_shared<AssetsGroup>(album.filePath(), roll);
                if (roll)
                    groups.insert(groups.begin(), std::move(group));
                else
                    groups.push_back(std::move(group));
            }
            // A block may close the screen that owns this library.
            const QPointer<AssetsLibrary> alive(this);
            // The groups are shared pointers, so a block may keep one beyond this walk and beyond
            // the library's life.
            for (const AssetsGroupPtr &group : groups) {
                block(group);
                if (!alive)
                    return;
            }
            // Marks the end; a root that is missing or has no subfolders yields this call alone.
            block(nullptr);
        },
        this);
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(const QImage &image, SaveCompletion completion)
{
    assetsLibrarySave(savedPhotosPath(), image, std::move(completion), this);
}

void AssetsLibrary::setSaveFailure(std::optional<fnd::Error> error)
{
    // An empty optional lets saves write again. A save that has already copied the error out, or
    // found none, is not affected.
    QMutexLocker lock(&g_assetsLibrarySaveFailureMutex);
    g_assetsLibrarySaveFailure = std::move(error);
}

void imageWriteToSavedPhotosAlbum(const QImage &image, AssetsLibrary::SaveCompletion completion)
{
    AssetsLibrary *library = nullptr;
    if (!g_assetsLibraryLive.empty()) {
        library = g_assetsLibraryLive.back();
    } else {
        // Made only when no library is alive, and owned by the application object. Its constructor
        // also enters it in the live list, so the next call finds it there, unless a newer library
        // has been made since.
        if (!g_assetsLibraryDefault)
            g_assetsLibraryDefault = new AssetsLibrary(QCoreApplication::instance());
        library = g_assetsLibraryDefault;
    }
    // Reported even when that library goes first: the caller never held it.
    assetsLibrarySave(library->savedPhotosPath(), image, std::move(completion), nullptr);
}

} // namespace photos
