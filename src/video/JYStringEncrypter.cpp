/*
 * Turns text into Base64 cipher text and back, looking in a process-wide table before running the
 * cipher. Both directions build a table key from the direction, the key text and the input, then
 * pass the real work as a callable that runs on a miss. The two plain Base64 helpers bypass the
 * table and the run counter.
 */
#include "video/JYStringEncrypter.h"

#include "foundation/Crypto.h"

#include <QHash>
#include <QMutex>

#include <atomic>

namespace {

// The mutex guards answers and is held for a lookup or an insert, not while the cipher runs.
struct JYStringEncrypterCache {
    QMutex mutex;
    QHash<QString, QString> answers;
};

JYStringEncrypterCache &jyStringEncrypterCache()
{
    static JYStringEncrypterCache cache;
    return cache;
}

std::atomic<int> g_jyStringEncrypterRuns{0};

// Gives AES-256 its exact 32 bytes: a 5-byte key gains 27 zero bytes, and a 40-byte key loses its
// last 8. The cut counts UTF-8 bytes, not characters.
QByteArray jyStringEncrypterKey(const QString &key)
{
    QByteArray bytes = key.toUtf8().left(32);
    bytes.append(QByteArray(32 - bytes.size(), '\0'));
    return bytes;
}

// The cached answer for the operation, or the cipher's (kept when not null).
template <class Run>
QString jyStringEncrypterAnswer(const QString &cacheKey, Run run)
{
    JYStringEncrypterCache &cache = jyStringEncrypterCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto found = cache.answers.constFind(cacheKey);
        if (found != cache.answers.constEnd())
            return *found;
    }
    // Counted before the run, so a failed attempt counts too, and a table hit does not. Two
    // threads that miss together both run the cipher and store the same answer.
    ++g_jyStringEncrypterRuns;
    const QString answer = run();
    // A null answer means failure and is not stored, so the same input is tried again on the next
    // call.
    if (!answer.isNull()) {
        QMutexLocker lock(&cache.mutex);
        cache.answers.insert(cacheKey, answer);
    }
    return answer;
}

} // namespace

QString JYStringEncrypter::decryptedStringForBase64String(const QString &base64, const QString &key)
{
    if (base64.isEmpty() || key.isEmpty())
        return {};
    return jyStringEncrypterAnswer("dec-" + key + "-" + base64, [&]() -> QString {
        const std::optional<QByteArray> cipher = fnd::crypto::base64Decode(base64.toLatin1());
        if (!cipher)
            return {};
        const std::optional<QByteArray> plain = fnd::crypto::decrypt(
            fnd::crypto::Cipher::Aes256, fnd::crypto::Mode::Ecb, jyStringEncrypterKey(key), *cipher);
        return plain ? QString::fromUtf8(*plain) : QString();
    });
}

QString JYStringEncrypter::encryptedBase64StringForString(const QString &text, const QString &key)
{
    if (text.isEmpty() || key.isEmpty())
        return {};
    return jyStringEncrypterAnswer("enc-" + key + "-" + text, [&]() -> QString {
        const std::optional<QByteArray> cipher = fnd::crypto::encrypt(
            fnd::crypto::Cipher::Aes256, fnd::crypto::Mode::Ecb, jyStringEncrypterKey(key), text.toUtf8());
        return cipher ? base64StringForData(*cipher) : QString();
    });
}

QString JYStringEncrypter::base64StringForData(const QByteArray &data)
{
    return QString::fromLatin1(fnd::crypto::base64Encode(data));
}

QByteArray JYStringEncrypter::dataForBase64String(const QString &base64)
{
    // Text that fails to decode gives an empty array, the same result as empty input.
    return fnd::crypto::base64Decode(base64.toLatin1()).value_or(QByteArray());
}

int JYStringEncrypter::cipherRunsForTests() { return g_jyStringEncrypterRuns.load(); }
