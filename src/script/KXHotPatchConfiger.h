#pragma once

#include "network/KBaseContent.h"

#include "foundation/Error.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// The descriptor of one patch set as the remote configuration publishes it
// and as the manager keeps it on disk: which package, its digest, signature,
// version and release stamp. Every field is text; a fresh descriptor stands
// for "nothing installed" (version and stamp "0"), so any published version
// above 0 counts as newer.
class KXHotPatchConfiger : public KBaseContent {
public:
    QString md5;        // 32 lower-case hexadecimal digits, compared exactly
    QString version = QStringLiteral("0");
    QString patchUrl;
    QString updateTime = QStringLiteral("0"); // must occur in packageName
    QString packageName;                      // null until published
    QString signature;  // Base64 Ed25519 signature of the package's bytes

    KX_RECORD(KXHotPatchConfiger, KBaseContent, md5, version, patchUrl, updateTime, packageName, signature)

    // The JSON text of a remote-configuration value (fragments allowed);
    // nothing when the text is absent or does not parse.
    static std::shared_ptr<KXHotPatchConfiger> createWithJSONText(const QString &text);

    // The keyed archive, keyed by the property names.
    QVariant encodeWithCoder() const;
    static std::shared_ptr<KXHotPatchConfiger> initWithCoder(const QVariant &coder);
    bool archiveToFile(const QString &path, fnd::Error *error = nullptr) const;
    // Nothing when the file is missing or holds no whole archive.
    static std::shared_ptr<KXHotPatchConfiger> unarchiveFromFile(const QString &path);

    // The package's folder name: packageName without ".zip". The name comes
    // from outside and becomes a path, so only one plain file name ending in
    // ".zip" with a stem counts; anything else (a "/", "\", "..", a bare
    // ".zip") gives nothing.
    std::optional<QString> packageFolderName() const;
    static std::optional<QString> packageFolderName(const QString &packageName);

    // A text's leading integer (blanks, a sign, digits; 0 when none), as
    // versions, stamps and system versions are compared.
    static qint64 integerValue(const QString &text);
    qint64 versionNumber() const;
    qint64 updateTimeNumber() const;
};
