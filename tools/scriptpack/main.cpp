// Packs script folders for the development server at build time, so that
// the packages the application downloads in development are made the way
// released ones are: each script encrypted with the bundle's script cipher
// (AES-256-CBC, PKCS#7, Base64 text), a configer.json beside them, one folder
// zipped, the archive's MD5 and Ed25519 signature written into a descriptor.
//
//   scriptpack --scripts DIR --package NAME_STAMP --version N --update-time STAMP
//              --system-configuration PLIST --signing-key FILE
//              --out DIR --served-folder patch --descriptor actions/devserver.patch.json
//              [--plain] [--layout patch|video-parser]
//
// DIR holds the scripts (*.lua) and, optionally, configer.json with the items
// and their fileScope; scripts it does not list are added without one. The
// cipher key and vector are the bundle's ScriptCipherKey / ScriptCipherIV,
// read from the same file the application reads, so the two cannot drift.
// --plain leaves the scripts unencrypted (packages read as plain files).
//
// --layout video-parser packs the video-parser script instead: every *.lua of
// DIR under the folder video_parser (no configer.json), and a descriptor in
// the form of the "luaupdate" reply's data {md5, update, url, ver, signature}
// with ver the --version; --update-time is not used.
#include "foundation/Crypto.h"
#include "foundation/PropertyList.h"
#include "foundation/ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

struct ScriptPackOptions {
    QString scripts, package, version, updateTime, systemConfiguration, signingKey, out, servedFolder, descriptor;
    QString layout = QStringLiteral("patch");
    bool plain = false;
    bool videoParser() const { return layout == QLatin1String("video-parser"); }
};

int scriptPackFail(const QString &message)
{
    std::fprintf(stderr, "scriptpack: %s\n", qPrintable(message));
    return 1;
}

std::optional<QByteArray> scriptPackRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool scriptPackWrite(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

std::optional<ScriptPackOptions> scriptPackParse(const QStringList &args)
{
    ScriptPackOptions o;
    const QList<std::pair<QString, QString *>> valued = {
        {"--scripts", &o.scripts},         {"--package", &o.package},
        {"--version", &o.version},         {"--update-time", &o.updateTime},
        {"--system-configuration", &o.systemConfiguration}, {"--signing-key", &o.signingKey},
        {"--out", &o.out},                 {"--served-folder", &o.servedFolder},
        {"--descriptor", &o.descriptor},   {"--layout", &o.layout},
    };
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--plain") {
            o.plain = true;
            continue;
        }
        bool known = false;
        for (const auto &[name, target] : valued) {
            if (args[i] == name && i + 1 < args.size()) {
                *target = args[++i];
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
    }
    if (o.layout != QLatin1String("patch") && !o.videoParser())
        return std::nullopt;
    for (const auto &[name, target] : valued) {
        if (target->isEmpty() && !(o.videoParser() && target == &o.updateTime))
            return std::nullopt;
    }
    return o;
}

// configer.json's items: the folder's own list first, then every other script.
QJsonArray scriptPackItems(const QString &folder, QJsonObject *configer)
{
    if (const auto text = scriptPackRead(folder + "/configer.json"))
        *configer = QJsonDocument::fromJson(*text).object();
    QJsonArray items = configer->value("items").toArray();
    QStringList listed;
    for (const QJsonValue &item : items)
        listed << item.toObject().value("file").toString();
    for (const QString &name : QDir(folder).entryList({"*.lua"}, QDir::Files, QDir::Name)) {
        if (!listed.contains(name))
            items.append(QJsonObject{{"file", name}});
    }
    return items;
}

// The patch layout: configer.json and its scripts, encrypted unless --plain,
// in a folder named after the package. The failure's text, or nothing.
std::optional<QString> scriptPackPatchEntries(const ScriptPackOptions &o, const QByteArray &key, const QByteArray &iv,
                                              QList<fnd::ZipWriter::Entry> *entries)
{
    QJsonObject configer{{"version", o.version}};
    const QJsonArray items = scriptPackItems(o.scripts, &configer);
    configer.insert("items", items);
    entries->append({o.package + "/configer.json", QJsonDocument(configer).toJson()});
    for (const QJsonValue &item : items) {
        const QString name = item.toObject().value("file").toString();
        const auto source = scriptPackRead(o.scripts + "/" + name);
        if (!source)
            return o.scripts + "/" + name + ": listed in configer.json but not readable";
        QByteArray script = *source;
        if (!o.plain) {
            const auto encrypted = fnd::crypto::encrypt(fnd::crypto::Cipher::Aes256, fnd::crypto::Mode::Cbc, key,
                                                        script, iv);
            if (!encrypted)
                return name + ": encryption failed";
            script = fnd::crypto::base64Encode(*encrypted);
        }
        entries->append({o.package + "/" + name, script});
    }
    return std::nullopt;
}

// The video-parser layout: the plain scripts under video_parser/, main.lua among them.
bool scriptPackVideoParserEntries(const QString &folder, QList<fnd::ZipWriter::Entry> *entries)
{
    const QStringList names = QDir(folder).entryList({"*.lua"}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const auto source = scriptPackRead(folder + "/" + name);
        if (!source)
            return false;
        entries->append({"video_parser/" + name, *source});
    }
    return names.contains("main.lua");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<ScriptPackOptions> options = scriptPackParse(app.arguments());
    if (!options) {
        std::fprintf(stderr, "scriptpack: usage: scriptpack --scripts DIR --package NAME --version N --update-time "
                             "STAMP --system-configuration PLIST --signing-key FILE --out DIR --served-folder F "
                             "--descriptor FILE [--plain] [--layout patch|video-parser]\n");
        return 2;
    }
    const ScriptPackOptions &o = *options;
    if (!o.videoParser() && !o.package.contains(o.updateTime))
        return scriptPackFail("the package name must hold its update time, or the application refuses it");

    const std::optional<QVariant> settings = fnd::PropertyList::readFile(o.systemConfiguration);
    const QVariantMap system = settings ? settings->toMap() : QVariantMap();
    const auto key = fnd::crypto::fromHex(system.value("ScriptCipherKey").toString());
    const auto iv = fnd::crypto::fromHex(system.value("ScriptCipherIV").toString());
    if (!o.plain && !o.videoParser() && (!key || key->size() != 32 || !iv || iv->size() != 16))
        return scriptPackFail(o.systemConfiguration + ": ScriptCipherKey (64 hex digits) and ScriptCipherIV (32) are needed");
    const auto keyText = scriptPackRead(o.signingKey);
    const auto privateKey = keyText ? fnd::crypto::fromHex(QString::fromLatin1(keyText->trimmed())) : std::nullopt;
    if (!privateKey || privateKey->size() != 32)
        return scriptPackFail(o.signingKey + ": expected a 32-byte Ed25519 private key as 64 hex digits");

    QList<fnd::ZipWriter::Entry> entries;
    if (o.videoParser()) {
        if (!scriptPackVideoParserEntries(o.scripts, &entries))
            return scriptPackFail(o.scripts + ": no readable *.lua, or no main.lua");
    } else if (const auto failure = scriptPackPatchEntries(o, key.value_or(QByteArray()), iv.value_or(QByteArray()), &entries)) {
        return scriptPackFail(*failure);
    }

    const QString archive = o.out + "/files/" + o.servedFolder + "/" + o.package + ".zip";
    QDir().mkpath(QFileInfo(archive).path());
    fnd::Error error;
    if (!fnd::ZipWriter::write(archive, entries, &error))
        return scriptPackFail(error.localizedDescription());
    const QByteArray bytes = scriptPackRead(archive).value_or(QByteArray());
    const auto signature = fnd::crypto::signEd25519(*privateKey, bytes);
    if (!signature)
        return scriptPackFail("signing failed");

    // {{base}} is the development server's own address in its samples.
    const QString md5 = fnd::crypto::toHex(fnd::crypto::md5(bytes));
    const QString url = QStringLiteral("{{base}}/files/%1/%2.zip").arg(o.servedFolder, o.package);
    const QString signatureText = QString::fromLatin1(fnd::crypto::base64Encode(*signature));
    const QJsonObject descriptor = o.videoParser()
        ? QJsonObject{{"md5", md5}, {"update", "true"}, {"url", url}, {"ver", o.version}, {"signature", signatureText}}
        : QJsonObject{
              {"md5", md5},
              {"version", o.version},
              {"patchUrl", url},
              {"updateTime", o.updateTime},
              {"packageName", o.package + ".zip"},
              {"signature", signatureText},
          };
    if (!scriptPackWrite(o.out + "/" + o.descriptor, QJsonDocument(descriptor).toJson()))
        return scriptPackFail(o.out + "/" + o.descriptor + ": cannot write");
    return 0;
}
