// The data pack's version.json as the updater scans it at start-up to choose
// between the downloaded pack and the bundle's. The scan takes the text after
// the version key up to the next comma; the downloaded pack is in use exactly
// when that reads as a larger number than the bundle's version.
#include "support/FuzzSupport.h"

#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

QString bundleVersion;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    bundleVersion = KXUpdateDataManager::versionString();
    if (bundleVersion.isEmpty()) {
        std::fprintf(stderr, "no data pack in the bundle: build the bundle target\n");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString pack = KXDataPackInstaller::packFolder();
    QDir(pack).removeRecursively();
    QDir().mkpath(pack);
    {
        QFile file(pack + "/" + KXDataPackInstaller::VersionFileName);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char *>(data), qint64(size))
                       == qint64(size),
                   file.errorString());
    }

    const QString scanned = KXUpdateDataManager::downloadVersonString(pack);
    for (const QChar c : scanned)
        FUZZ_CHECK(!c.isSpace() && c != u',', scanned);

    KXUpdateDataManager::updateLocalData();
    const bool used = KXUpdateDataManager::useDownloadedPack();
    FUZZ_CHECK(KXUpdateDataManager::versionString() == (used ? scanned : bundleVersion), scanned);

    // Plain decimal versions well apart from the bundle's, where reading
    // them as floats cannot blur the comparison.
    bool ok = false;
    const double version = scanned.toDouble(&ok);
    const double bundled = bundleVersion.toDouble();
    if (ok && std::isfinite(version) && std::fabs(version) < 1e6 && std::fabs(version - bundled) > 1e-3)
        FUZZ_CHECK(used == (version > bundled), QStringLiteral("version %1 against the bundle's %2, in use: %3")
                                                   .arg(scanned, bundleVersion, used ? "yes" : "no"));
    return 0;
}
