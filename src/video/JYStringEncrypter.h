#pragma once

#include <QByteArray>
#include <QString>

// A small string cipher with a memory of its answers: AES-256 in ECB mode
// with PKCS#7 padding, the key text's UTF-8 bytes padded with zeros to 32
// bytes, cipher text as Base64. The volume controller keeps the names it
// looks up this way so that they are not plain text in the program. Safe
// from any thread.
class JYStringEncrypter {
public:
    // Nothing (a null text) when either input is empty or deciphering fails;
    // an answer is remembered, so equal calls run the cipher once.
    static QString decryptedStringForBase64String(const QString &base64, const QString &key);
    static QString encryptedBase64StringForString(const QString &text, const QString &key);

    static QString base64StringForData(const QByteArray &data);
    static QByteArray dataForBase64String(const QString &base64);

    // How many times the cipher itself ran in this process.
    static int cipherRunsForTests();
};
