/*
 * Checks a package file by its digest and by its signature, two independent tests that each read
 * the file from its path and answer false on failure. The key for the second can come from the
 * system configuration.
 */
#include "script/KXScriptPackageVerifier.h"

#include "core/KXAppEngine.h"

#include "foundation/Crypto.h"
#include "foundation/Log.h"

#include <QFile>

#include <optional>

bool KXScriptPackageVerifier::digestMatches(const QString &packagePath, const QString &md5)
{
    const std::optional<QByteArray> digest = fnd::crypto::md5File(packagePath);
    return digest && fnd::crypto::toHex(*digest) == md5;
}

bool KXScriptPackageVerifier::signatureMatches(const QString &packagePath, const QString &signatureBase64,
                                               const QByteArray &publicKey)
{
    const std::optional<QByteArray> signature = fnd::crypto::base64Decode(signatureBase64.toLatin1());
    QFile package(packagePath);
    // These three cases fail without a log line; only a real mismatch is logged below.
    if (publicKey.isEmpty() || !signature || !package.open(QIODevice::ReadOnly))
        return false;
    if (!fnd::crypto::verifyEd25519(publicKey, package.readAll(), *signature)) {
        fnd::log::warn(QStringLiteral("script package: the signature of %1 does not match").arg(packagePath));
        return false;
    }
    return true;
}

QByteArray KXScriptPackageVerifier::configuredPublicKey()
{
    // A missing or malformed setting becomes an empty key, which signatureMatches refuses.
    return fnd::crypto::fromHex(KXAppEngine::stringForSystemKey(QStringLiteral("ScriptPackagePublicKey")))
        .value_or(QByteArray());
}
