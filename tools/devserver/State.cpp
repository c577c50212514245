#include "State.h"

#include <QUrl>

void State::reset()
{
    m_values.clear();
    m_sequences.clear();
    m_uploads.clear();
    m_log = QJsonArray();
    m_delays.clear();
    m_canned.clear();
    m_holds.clear();
    m_throttles.clear();
}

QVariant State::value(const QString &key, const QVariant &fallback) const
{
    return m_values.value(key, fallback);
}

void State::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
}

qint64 State::nextId(const QString &sequence)
{
    return ++m_sequences[sequence];
}

QString State::storeUpload(const UploadedFile &file)
{
    // "." and ".." would be folded away by clients normalising the address.
    const bool plain = !file.filename.isEmpty() && file.filename != "." && file.filename != "..";
    const QString name = plain ? file.filename : QStringLiteral("upload");
    const QString path = QStringLiteral("/uploads/%1/%2").arg(nextId(QStringLiteral("__uploads"))).arg(name);
    UploadedFile stored = file;
    stored.url = m_baseUrl + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    m_uploads.insert(path, stored);
    return stored.url;
}

const UploadedFile *State::upload(const QString &path) const
{
    const auto it = m_uploads.constFind(path);
    return it == m_uploads.constEnd() ? nullptr : &it.value();
}

void State::setDelay(const QString &action, int ms)
{
    if (ms <= 0)
        m_delays.remove(action);
    else
        m_delays.insert(action, ms);
}

void State::setCannedReply(const QString &action, const Reply &reply)
{
    m_canned.insert(action, reply);
}

std::optional<Reply> State::cannedReply(const QString &action) const
{
    const auto it = m_canned.constFind(action);
    if (it == m_canned.constEnd())
        return std::nullopt;
    return it.value();
}

void State::release(const QString &path)
{
    if (path.isEmpty())
        m_holds.clear();
    else
        m_holds.remove(path);
}

std::optional<qint64> State::heldBytes(const QString &path) const
{
    const auto it = m_holds.constFind(path);
    if (it == m_holds.constEnd())
        return std::nullopt;
    return it.value();
}

void State::throttle(const QString &path, const Throttle &throttle)
{
    if (throttle.bytesPerSecond <= 0)
        m_throttles.remove(path);
    else
        m_throttles.insert(path, throttle);
}

std::optional<State::Throttle> State::throttleFor(const QString &path) const
{
    const auto it = m_throttles.constFind(path);
    if (it == m_throttles.constEnd())
        return std::nullopt;
    return *it;
}
