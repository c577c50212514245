// Zip and 7z archives as downloaded data packs are unpacked. The destination
// sits two folders deep in a clean folder and already holds a link to a
// folder outside it, as an earlier pack might have left one. Whatever the
// archive, nothing may appear outside the destination, the outside folder
// stays empty, no link is made, and a refusal comes with a reason.
#include "support/FuzzSupport.h"

#include "foundation/ArchiveExtractor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

using fnd::ArchiveExtractor;

void checkTree(const QString &root, const QString &destination, const QString &planted)
{
    const QStringList expected{root + "/archive", root + "/outside", root + "/a", root + "/a/b", destination, planted};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        FUZZ_CHECK(expected.contains(path) || path.startsWith(destination + '/'), "written outside: " + path);
        FUZZ_CHECK(!info.isSymLink() || path == planted, "link made: " + path + " -> " + info.symLinkTarget());
    }
    FUZZ_CHECK(QDir(root + "/outside").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
               "written through the planted link");
}

} // namespace

// A forged 7z header makes libarchive ask for as much memory as the header
// claims (terabytes, from a file of a few hundred bytes). Outside the
// sanitizer that allocation fails and libarchive reports a damaged archive,
// so here it fails too instead of aborting the run; a fault after the refusal
// is still a finding.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString root = fuzz::freshFolder();
    const QString archive = root + "/archive";
    const QString destination = root + "/a/b/dest";
    const QString planted = destination + "/planted";
    QDir().mkpath(root + "/outside");
    QDir().mkpath(destination);
    QFile::link("../../../outside", planted);
    {
        QFile file(archive);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char *>(data), qint64(size))
                       == qint64(size),
                   file.errorString());
    }

    fnd::Error error;
    const bool extracted = ArchiveExtractor::extractSync(archive, destination, &error);
    if (!extracted) {
        FUZZ_CHECK(error.code() >= ArchiveExtractor::CannotOpen && error.code() <= ArchiveExtractor::Unsupported,
                   QString::number(error.code()));
        FUZZ_CHECK(!error.localizedDescription().isEmpty(), QString::number(error.code()));
    }
    checkTree(root, destination, planted);
    return 0;
}
