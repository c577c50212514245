#include "foundation/Crypto.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace fnd::crypto {
namespace {

enum ErrorCode {
    BadKeyLength = 1,
    BadIvLength = 2,
    BadInputLength = 3,
    CipherFailed = 4,
    CipherUnavailable = 5,
    FileOpenFailed = 10,
    FileReadFailed = 11,
};

constexpr qint64 FileBlockSize = 8192;

void setCryptoError(Error *error, int code, const QString &message)
{
    if (error)
        *error = Error(ErrorDomain, code, message);
}

// OpenSSL 3 keeps single DES in the legacy provider. Loading any provider by
// hand switches off the implicit default one, so both are loaded together.
// They stay loaded for the whole process, held here: OpenSSL's clean-up at
// exit does not free a provider whose handle was dropped, and the leak
// checker rightly counts that as lost.
struct Providers {
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
};

bool loadLegacyProvider()
{
    static const Providers providers;
    return providers.legacy != nullptr && providers.standard != nullptr;
}

const char *cipherName(Cipher cipher, Mode mode)
{
    const bool cbc = mode == Mode::Cbc;
    switch (cipher) {
    case Cipher::Aes128: return cbc ? "AES-128-CBC" : "AES-128-ECB";
    case Cipher::Aes256: return cbc ? "AES-256-CBC" : "AES-256-ECB";
    case Cipher::Des: return cbc ? "DES-CBC" : "DES-ECB";
    }
    return "";
}

struct CipherDeleter {
    void operator()(EVP_CIPHER *c) const { EVP_CIPHER_free(c); }
};
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<QByteArray> run(bool encrypting, Cipher cipher, Mode mode, QByteArrayView key,
                              QByteArrayView input, QByteArrayView iv, Error *error)
{
    const int blockSize = blockLength(cipher);
    if (key.size() != keyLength(cipher)) {
        setCryptoError(error, BadKeyLength,
                 QString("key is %1 bytes, the cipher takes %2").arg(key.size()).arg(keyLength(cipher)));
        return std::nullopt;
    }
    QByteArray ivBlock(blockSize, '\0');
    if (mode == Mode::Cbc && !iv.isEmpty()) {
        if (iv.size() != blockSize) {
            setCryptoError(error, BadIvLength,
                     QString("IV is %1 bytes, the cipher takes %2").arg(iv.size()).arg(blockSize));
            return std::nullopt;
        }
        ivBlock = iv.toByteArray();
    }
    if (!encrypting && (input.isEmpty() || input.size() % blockSize != 0)) {
        setCryptoError(error, BadInputLength,
                 QString("cipher text of %1 bytes is not whole blocks").arg(input.size()));
        return std::nullopt;
    }
    if (cipher == Cipher::Des && !loadLegacyProvider()) {
        setCryptoError(error, CipherUnavailable, "the legacy provider (DES) could not be loaded");
        return std::nullopt;
    }

    std::unique_ptr<EVP_CIPHER, CipherDeleter> algorithm(
        EVP_CIPHER_fetch(nullptr, cipherName(cipher, mode), nullptr));
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!algorithm || !ctx) {
        setCryptoError(error, CipherUnavailable, QString("cipher %1 is unavailable").arg(cipherName(cipher, mode)));
        return std::nullopt;
    }
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.data());
    const auto *ivBytes = mode == Mode::Cbc ? reinterpret_cast<const unsigned char *>(ivBlock.constData())
                                            : nullptr;
    if (EVP_CipherInit_ex(ctx.get(), algorithm.get(), nullptr, keyBytes, ivBytes, encrypting ? 1 : 0) != 1) {
        setCryptoError(error, CipherFailed, "cipher set-up failed");
        return std::nullopt;
    }

    QByteArray out(input.size() + blockSize, Qt::Uninitialized);
    auto *outBytes = reinterpret_cast<unsigned char *>(out.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char *>(input.data()),
                         int(input.size())) != 1
        || EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1) {
        setCryptoError(error, CipherFailed, encrypting ? "encryption failed" : "decryption failed (wrong key or padding)");
        return std::nullopt;
    }
    out.truncate(written + finalWritten);
    return out;
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

int hexValue(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool isAsciiAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

QByteArray md5(QByteArrayView data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QString md5Hex(const QString &text)
{
    return toHex(md5(text.toUtf8()));
}

std::optional<QByteArray> md5File(const QString &path, Error *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setCryptoError(error, FileOpenFailed, QString("cannot open %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray block(FileBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(block.data(), FileBlockSize);
        if (n < 0) {
            setCryptoError(error, FileReadFailed, QString("cannot read %1: %2").arg(path, file.errorString()));
            return std::nullopt;
        }
        if (n == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), n));
    }
    return hash.result();
}

QByteArray sha1(QByteArrayView data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QString toHex(QByteArrayView data, HexCase letterCase)
{
    const QString hex = QString::fromLatin1(data.toByteArray().toHex());
    return letterCase == HexCase::Upper ? hex.toUpper() : hex;
}

std::optional<QByteArray> fromHex(QStringView text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        if (!isHexDigit(text[i]) || !isHexDigit(text[i + 1]))
            return std::nullopt;
        out.append(char(hexValue(text[i].unicode()) * 16 + hexValue(text[i + 1].unicode())));
    }
    return out;
}

QByteArray base64Encode(QByteArrayView data)
{
    return data.toByteArray().toBase64(QByteArray::Base64Encoding);
}

std::optional<QByteArray> base64Decode(QByteArrayView text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    const QByteArray input = text.toByteArray();
    auto result = QByteArray::fromBase64Encoding(
        input, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    // Qt's decoder tolerates stray padding and non-zero trailing bits; only
    // the one canonical spelling of the bytes is accepted here.
    if (result.decoded.toBase64(QByteArray::Base64Encoding) != input)
        return std::nullopt;
    return std::move(result.decoded);
}

int keyLength(Cipher cipher)
{
    switch (cipher) {
    case Cipher::Aes128: return 16;
    case Cipher::Aes256: return 32;
    case Cipher::Des: return 8;
    }
    return 0;
}

int blockLength(Cipher cipher)
{
    return cipher == Cipher::Des ? 8 : 16;
}

std::optional<QByteArray> encrypt(Cipher cipher, Mode mode, QByteArrayView key, QByteArrayView plain,
                                  QByteArrayView iv, Error *error)
{
    return run(true, cipher, mode, key, plain, iv, error);
}

std::optional<QByteArray> decrypt(Cipher cipher, Mode mode, QByteArrayView key, QByteArrayView encrypted,
                                  QByteArrayView iv, Error *error)
{
    return run(false, cipher, mode, key, encrypted, iv, error);
}

QString percentEncode(const QString &text, QByteArrayView unescaped)
{
    static const char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isAsciiAlphanumeric(c) || unescaped.contains(c)) {
            out.append(c);
        } else {
            const auto b = static_cast<unsigned char>(c);
            out.append('%').append(digits[b >> 4]).append(digits[b & 0xF]);
        }
    }
    return QString::fromLatin1(out);
}

std::optional<QString> percentDecode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int hi = hexValue(static_cast<unsigned char>(utf8[i + 1]));
        const int lo = hexValue(static_cast<unsigned char>(utf8[i + 2]));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace fnd::crypto

// ---- Ed25519 ------------------------------------------------------------------

namespace fnd::crypto {

namespace {

constexpr int kEd25519KeyLength = 32;
constexpr int kEd25519SignatureLength = 64;

struct Ed25519KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct Ed25519ContextDeleter {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};
using Ed25519Key = std::unique_ptr<EVP_PKEY, Ed25519KeyDeleter>;
using Ed25519Context = std::unique_ptr<EVP_MD_CTX, Ed25519ContextDeleter>;

const unsigned char *ed25519Bytes(QByteArrayView data) { return reinterpret_cast<const unsigned char *>(data.data()); }

Ed25519Key ed25519PrivateKey(QByteArrayView privateKey)
{
    if (privateKey.size() != kEd25519KeyLength)
        return nullptr;
    return Ed25519Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, ed25519Bytes(privateKey),
                                                   kEd25519KeyLength));
}

} // namespace

bool verifyEd25519(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature)
{
    if (publicKey.size() != kEd25519KeyLength || signature.size() != kEd25519SignatureLength)
        return false;
    Ed25519Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, ed25519Bytes(publicKey), kEd25519KeyLength));
    Ed25519Context ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Exactly 1 is a good signature; 0 is a bad one and anything else an error.
    return EVP_DigestVerify(ctx.get(), ed25519Bytes(signature), size_t(signature.size()), ed25519Bytes(message),
                            size_t(message.size())) == 1;
}

std::optional<QByteArray> signEd25519(QByteArrayView privateKey, QByteArrayView message)
{
    Ed25519Key key = ed25519PrivateKey(privateKey);
    Ed25519Context ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    QByteArray signature(kEd25519SignatureLength, Qt::Uninitialized);
    size_t length = size_t(signature.size());
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(signature.data()), &length, ed25519Bytes(message),
                       size_t(message.size())) != 1
        || length != size_t(kEd25519SignatureLength))
        return std::nullopt;
    return signature;
}

std::optional<QByteArray> ed25519PublicKey(QByteArrayView privateKey)
{
    Ed25519Key key = ed25519PrivateKey(privateKey);
    if (!key)
        return std::nullopt;
    QByteArray publicKey(kEd25519KeyLength, Qt::Uninitialized);
    size_t length = size_t(publicKey.size());
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(publicKey.data()), &length) != 1
        || length != size_t(kEd25519KeyLength))
        return std::nullopt;
    return publicKey;
}

Ed25519KeyPair generateEd25519KeyPair()
{
    Ed25519KeyPair pair;
    EVP_PKEY *raw = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
        return pair;
    Ed25519Key key(raw);
    QByteArray privateKey(kEd25519KeyLength, Qt::Uninitialized);
    size_t length = size_t(privateKey.size());
    if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char *>(privateKey.data()), &length) != 1)
        return pair;
    pair.privateKey = privateKey;
    pair.publicKey = ed25519PublicKey(privateKey).value_or(QByteArray());
    return pair;
}

} // namespace fnd::crypto
