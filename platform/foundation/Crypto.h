#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// Digests, ciphers and encodings on OpenSSL and Qt. These are the strict
// primitives; lenient readings and key rules of the application are built on
// top of them by the application's own code. Nothing here throws: failures are
// an empty optional, with the reason in `error` when the caller asks for it.
namespace fnd::crypto {

inline const QString ErrorDomain = QStringLiteral("fnd.crypto");

// ---- Digests ----------------------------------------------------------------
QByteArray md5(QByteArrayView data);           // 16 raw bytes
QString md5Hex(const QString &text);           // MD5 of the UTF-8 bytes, 32 lower-case digits
// Streams the file in 8 KiB blocks; nothing when it cannot be opened or read.
std::optional<QByteArray> md5File(const QString &path, Error *error = nullptr);
QByteArray sha1(QByteArrayView data);          // 20 raw bytes

// ---- Hex --------------------------------------------------------------------
enum class HexCase { Lower, Upper };
QString toHex(QByteArrayView data, HexCase letterCase = HexCase::Lower);
// Accepts either case; refuses odd lengths and anything but hexadecimal digits.
std::optional<QByteArray> fromHex(QStringView text);

// ---- Base64 (standard alphabet, "=" padding, no line breaks) ------------------
QByteArray base64Encode(QByteArrayView data);
// Only canonical input is accepted: length a multiple of four, alphabet
// characters only, padding only at the end, unused trailing bits zero.
std::optional<QByteArray> base64Decode(QByteArrayView text);

// ---- Block ciphers (PKCS#7 padding) ----------------------------------------
enum class Cipher { Aes128, Aes256, Des };
enum class Mode { Cbc, Ecb };

// Key length must be exact: 16 (AES-128), 32 (AES-256) or 8 (DES) bytes.
// For CBC the IV is one block (16 bytes for AES, 8 for DES); an empty IV
// stands for an all-zero block. ECB ignores the IV.
std::optional<QByteArray> encrypt(Cipher cipher, Mode mode, QByteArrayView key,
                                  QByteArrayView plain, QByteArrayView iv = {},
                                  Error *error = nullptr);
// Fails on a wrong key or IV size, a length that is not whole blocks, or bad padding.
std::optional<QByteArray> decrypt(Cipher cipher, Mode mode, QByteArrayView key,
                                  QByteArrayView encrypted, QByteArrayView iv = {},
                                  Error *error = nullptr);
int keyLength(Cipher cipher);
int blockLength(Cipher cipher);

// ---- Ed25519 signatures (RFC 8032) -----------------------------------------
// Keys are the raw 32-byte forms; a signature is 64 bytes. Downloaded code is
// checked with these before it is unpacked, so a wrong size or a damaged key
// is a plain "no", never an error that a caller could mistake for a pass.
struct Ed25519KeyPair {
    QByteArray privateKey; // the 32-byte seed
    QByteArray publicKey;
};
bool verifyEd25519(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature);
// Nothing when the private key is not 32 bytes.
std::optional<QByteArray> signEd25519(QByteArrayView privateKey, QByteArrayView message);
std::optional<QByteArray> ed25519PublicKey(QByteArrayView privateKey);
// A fresh pair from the system's random source.
Ed25519KeyPair generateEd25519KeyPair();

// ---- Percent-encoding (RFC 3986 style, UTF-8) ------------------------------
// ASCII letters and digits are never escaped; every other byte of the UTF-8
// text is written as "%XX" (upper-case hex) unless it is in `unescaped`.
QString percentEncode(const QString &text, QByteArrayView unescaped = "-_.~");
// Decodes every "%XX"; "+" stays a plus. Nothing when an escape is malformed
// or the bytes are not UTF-8.
std::optional<QString> percentDecode(const QString &text);

} // namespace fnd::crypto
