// A hot-patch descriptor and a package's configer.json, both from outside:
// the descriptor's package name may only ever name a folder directly inside
// the set's folder, the scripts chosen to run never lie outside the package
// folder, and a folder holding exactly the listed scripts is valid exactly
// when every listed name is a distinct ".lua" file name.
#include "support/FuzzSupport.h"

#include "script/KXHotPatchConfiger.h"
#include "script/KXHotPatchPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first line is the descriptor's JSON text, the rest configer.json.
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\n');
    const QByteArray descriptorText = split < 0 ? input : input.left(split);
    const QByteArray configerBytes = split < 0 ? QByteArray() : input.mid(split + 1);

    const QString sets = fuzz::freshFolder();
    if (const auto descriptor = KXHotPatchConfiger::createWithJSONText(QString::fromUtf8(descriptorText))) {
        if (const std::optional<QString> name = descriptor->packageFolderName()) {
            FUZZ_CHECK(!name->isEmpty() && *name + ".zip" == descriptor->packageName, *name);
            const QFileInfo folder(sets + "/" + *name);
            FUZZ_CHECK(QDir::cleanPath(folder.absolutePath()) == QDir::cleanPath(sets) && folder.fileName() == *name,
                       *name);
        }
    }

    const QString package = sets + "/package";
    QDir().mkpath(package);
    QFile configer(package + "/" + KXHotPatchPackage::ConfigerFileName);
    FUZZ_CHECK(configer.open(QIODevice::WriteOnly) && configer.write(configerBytes) == configerBytes.size(),
               configer.errorString());
    configer.close();

    // Exactly the listed names that can be files of the folder.
    const auto record = KXHotPatchPackage::readConfiger(package);
    QStringList listed;
    if (record) {
        for (const auto &item : record->items.records())
            listed << item->file;
    }
    bool allListedScripts = record != nullptr;
    for (const QString &name : listed) {
        const bool plain = !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != u"."
            && name != u".." && name != KXHotPatchPackage::ConfigerFileName;
        QFile script(package + "/" + name);
        const bool made = plain && script.open(QIODevice::WriteOnly);
        script.close();
        allListedScripts = allListedScripts && made && QFileInfo(package + "/" + name).suffix() == u"lua";
    }
    allListedScripts = allListedScripts && QSet<QString>(listed.begin(), listed.end()).size() == listed.size();
    FUZZ_CHECK(KXHotPatchPackage::checkPacketValidity(package) == allListedScripts,
               QString::fromUtf8(configerBytes.left(200)));

    for (const QString &version : {QStringLiteral("9.3"), QStringLiteral("12.4")}) {
        const QStringList scripts = KXHotPatchPackage::scriptsToRun(package, version);
        FUZZ_CHECK(scripts.size() <= listed.size(), version);
        for (const QString &path : scripts) {
            const QFileInfo info(path);
            FUZZ_CHECK(QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(package), path);
            FUZZ_CHECK(info.fileName() != u"." && info.fileName() != u".." && !info.fileName().isEmpty(), path);
        }
    }
    return 0;
}
