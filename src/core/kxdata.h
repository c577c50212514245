#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Byte helpers: text and JSON decoding, digests, the lenient Base64 reading
// the servers' payloads need, and the symmetric ciphers with the key rule
// of the protocol (a key text of at most 32 bytes, of which the first 16
// are the key). A failure is an empty optional or a null value.
namespace kxdata {

// The bytes as UTF-8; a null text when they are not valid UTF-8.
QString toString(const QByteArray &data);
// Any JSON value, scalars at the top included; invalid (with a log line) on a parse error.
QVariant objectFromJSONData(const QByteArray &data);
QByteArray md5(const QByteArray &data);   // 16 raw bytes
QByteArray sha1(const QByteArray &data);  // 20 raw bytes
QString base64Encoded(const QByteArray &data);
// Skips every byte outside the alphabet; stops at the first "=".
QByteArray base64Decoded(const QByteArray &text);

enum Algorithm { AES = 0, DES = 1 };
// CBC with an all-zero IV and PKCS#7 padding.
std::optional<QByteArray> AESEncryptWithKey(const QByteArray &data, const QString &key);
std::optional<QByteArray> AESDecryptWithKey(const QByteArray &data, const QString &key);
std::optional<QByteArray> DESEncryptWithKey(const QByteArray &data, const QString &key);
std::optional<QByteArray> DESDecryptWithKey(const QByteArray &data, const QString &key);
std::optional<QByteArray> encryptWithKey(const QByteArray &data, const QString &key, int algorithm);
std::optional<QByteArray> decryptWithKey(const QByteArray &data, const QString &key, int algorithm);

// PKCS#1 encryption under the public key of the bundle's certificate
// "public_key.der" (keys of up to 1024 bits). The path argument is not used.
std::optional<QByteArray> RSAEncryptWithPath(const QByteArray &data, const QString &path = {});

} // namespace kxdata
