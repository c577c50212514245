#include "core/kxdata.h"

#include "foundation/Bundle.h"
#include "foundation/Crypto.h"
#include "foundation/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace kxdata {
namespace {

constexpr int kMaxKeyBytes = 32;
constexpr int kKeyBytes = 16;

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The key text is taken as up to 32 UTF-8 bytes padded with zeros; only the
// first 16 of them key the cipher, whichever cipher it is.
std::optional<QByteArray> cipherKey(const QString &key)
{
    QByteArray bytes = key.toUtf8();
    if (bytes.size() > kMaxKeyBytes)
        return std::nullopt;
    bytes.resize(kMaxKeyBytes + 1, '\0');
    return bytes.left(kKeyBytes);
}

fnd::crypto::Cipher cipherOf(int algorithm)
{
    return algorithm == DES ? fnd::crypto::Cipher::Des : fnd::crypto::Cipher::Aes128;
}

struct X509Free {
    void operator()(X509 *x) const { X509_free(x); }
};
struct PkeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); }
};

} // namespace

QString toString(const QByteArray &data)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant objectFromJSONData(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (!document.isNull())
        return document.toVariant();
    // A bare number, text, true, false or null is a JSON value too.
    QJsonParseError wrappedError;
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + data + "]", &wrappedError);
    if (!wrapped.isNull() && wrapped.array().size() == 1)
        return wrapped.array().at(0).toVariant();
    fnd::log::error(QStringLiteral("解析JSON出错--->error:%1 (offset %2)").arg(error.errorString()).arg(error.offset));
    return {};
}

QByteArray md5(const QByteArray &data) { return fnd::crypto::md5(data); }
QByteArray sha1(const QByteArray &data) { return fnd::crypto::sha1(data); }
QString base64Encoded(const QByteArray &data) { return QString::fromLatin1(fnd::crypto::base64Encode(data)); }

QByteArray base64Decoded(const QByteArray &text)
{
    QByteArray out;
    int group[4];
    int count = 0;
    for (const char c : text) {
        if (c == '=') {
            if (count >= 2)
                out.append(char((group[0] << 2) | (group[1] >> 4)));
            if (count == 3)
                out.append(char(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
            if (count == 1)
                out.append(char(group[0] << 2));
            return out;
        }
        const int value = base64Value(c);
        if (value < 0)
            continue;
        group[count++] = value;
        if (count == 4) {
            out.append(char((group[0] << 2) | (group[1] >> 4)));
            out.append(char(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
            out.append(char(((group[2] & 0x03) << 6) | group[3]));
            count = 0;
        }
    }
    return out;
}

std::optional<QByteArray> encryptWithKey(const QByteArray &data, const QString &key, int algorithm)
{
    const std::optional<QByteArray> keyBytes = cipherKey(key);
    if (!keyBytes)
        return std::nullopt;
    return fnd::crypto::encrypt(cipherOf(algorithm), fnd::crypto::Mode::Cbc, *keyBytes, data);
}

std::optional<QByteArray> decryptWithKey(const QByteArray &data, const QString &key, int algorithm)
{
    const std::optional<QByteArray> keyBytes = cipherKey(key);
    if (!keyBytes)
        return std::nullopt;
    return fnd::crypto::decrypt(cipherOf(algorithm), fnd::crypto::Mode::Cbc, *keyBytes, data);
}

std::optional<QByteArray> AESEncryptWithKey(const QByteArray &data, const QString &key)
{
    return encryptWithKey(data, key, AES);
}

std::optional<QByteArray> AESDecryptWithKey(const QByteArray &data, const QString &key)
{
    return decryptWithKey(data, key, AES);
}

std::optional<QByteArray> DESEncryptWithKey(const QByteArray &data, const QString &key)
{
    return encryptWithKey(data, key, DES);
}

std::optional<QByteArray> DESDecryptWithKey(const QByteArray &data, const QString &key)
{
    return decryptWithKey(data, key, DES);
}

std::optional<QByteArray> RSAEncryptWithPath(const QByteArray &data, const QString &)
{
    QFile file(fnd::Bundle::resource(QStringLiteral("public_key.der")));
    if (!file.exists()) {
        fnd::log::error(QStringLiteral("Can not find pub.der"));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fnd::log::error(QStringLiteral("Can not read from pub.der"));
        return std::nullopt;
    }
    const QByteArray der = file.readAll();
    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<X509, X509Free> certificate(d2i_X509(nullptr, &cursor, long(der.size())));
    if (!certificate) {
        fnd::log::error(QStringLiteral("Can not read certificate from pub.der"));
        return std::nullopt;
    }
    std::unique_ptr<EVP_PKEY, PkeyFree> key(X509_get_pubkey(certificate.get()));
    if (!key) {
        fnd::log::error(QStringLiteral("SecTrustCreateWithCertificates fail. Error Code: %1").arg(qulonglong(ERR_get_error())));
        return std::nullopt;
    }
    const long blockSize = EVP_PKEY_get_size(key.get());
    const long limit = blockSize - 12;
    if (data.size() > limit) {
        fnd::log::error(QStringLiteral("content(%1) is too long, must < %2").arg(data.size()).arg(limit));
        return std::nullopt;
    }
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new(key.get(), nullptr));
    size_t length = 0;
    constexpr size_t kOutputBytes = 128;
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_encrypt(context.get(), nullptr, &length,
                            reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size())) <= 0
        || length > kOutputBytes) {
        fnd::log::error(QStringLiteral("SecKeyEncrypt fail. Error Code: %1").arg(qulonglong(ERR_get_error())));
        return std::nullopt;
    }
    QByteArray out(qsizetype(length), '\0');
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char *>(out.data()), &length,
                         reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size())) <= 0) {
        fnd::log::error(QStringLiteral("SecKeyEncrypt fail. Error Code: %1").arg(qulonglong(ERR_get_error())));
        return std::nullopt;
    }
    out.resize(qsizetype(length));
    return out;
}

} // namespace kxdata
