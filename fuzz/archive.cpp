// Zip and 7z archives as downloaded data packs are unpacked. The destination
// sits two folders deep in a clean folder and already holds a link to a
// folder outside it, as an earlier pack might have left one. Whatever the
// archive, nothing may appear outside the destination, the outside folder
// stays empty, no link is made, and a refusal comes with a reason. The same
// bytes as a downloaded 3D model: one named entry goes into one file beside
// the planted link, and nothing else is written.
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
    const QStringList expected{root + "/archive", root + "/outside", root + "/a", root + "/a/b", destination, planted,
                               root + "/a/b/model.obj"};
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

    // Asked for by a name that would leave the folder, as a model address's
    // last part might be; the name only picks the entry.
    const QString model = root + "/a/b/model.obj";
    for (const QString &name : {QStringLiteral("skin101.obj"), QStringLiteral("../../outside/x")}) {
        QFile::remove(model);
        fnd::Error entryError;
        if (ArchiveExtractor::extractEntrySync(archive, name, model, &entryError)) {
            FUZZ_CHECK(QFileInfo(model).isFile() && !QFileInfo(model).isSymLink(), name);
        } else {
            FUZZ_CHECK(entryError.code() >= ArchiveExtractor::CannotOpen
                           && entryError.code() <= ArchiveExtractor::MissingEntry,
                       QString::number(entryError.code()));
            FUZZ_CHECK(!entryError.localizedDescription().isEmpty(), QString::number(entryError.code()));
            FUZZ_CHECK(!QFileInfo::exists(model), "a failed extraction left a file: " + name);
        }
        checkTree(root, destination, planted);
    }
    return 0;
}
