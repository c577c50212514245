#pragma once

#include <QByteArray>
#include <QString>

// The checks every downloaded script package passes before it is unpacked:
// the published MD5 of the file, and an Ed25519 signature of its bytes under
// the key the application ships with. Code nobody signed never runs, even
// when the server that publishes the digest is not the one we trust.
class KXScriptPackageVerifier {
public:
    // The file's MD5 as 32 lower-case hexadecimal digits equals `md5` exactly.
    static bool digestMatches(const QString &packagePath, const QString &md5);
    // `signatureBase64` is a good signature of the file's bytes under the raw
    // 32-byte `publicKey`; an empty key, a signature that is no Base64 or an
    // unreadable file fail.
    static bool signatureMatches(const QString &packagePath, const QString &signatureBase64,
                                 const QByteArray &publicKey);
    // The setting ScriptPackagePublicKey (hexadecimal) of the system
    // configuration, or nothing when it is missing or not hexadecimal.
    static QByteArray configuredPublicKey();
};
