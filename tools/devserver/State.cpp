#include "State.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

void State::reset()
{
    m_values.clear();
    m_sequences.clear();
    m_uploads.clear();
    m_log = QJsonArray();
    m_delays.clear();
    m_drops.clear();
    m_canned.clear();
    m_holds.clear();
    m_throttles.clear();
    m_rangeFaults.clear();
    m_ucm.clear();
    if (!m_stateFile.isEmpty())
        save();
}

void State::setUcmOverride(const QString &key, const QString &value, bool lasting)
{
    (lasting ? m_lastingUcm : m_ucm).insert(key, value);
}

QHash<QString, QString> State::ucmOverrides() const
{
    QHash<QString, QString> all = m_lastingUcm;
    all.insert(m_ucm);
    return all;
}

bool State::persistTo(const QString &file, const QStringList &prefixes)
{
    m_stateFile = file;
    m_persistentPrefixes = prefixes;
    load();
    save();
    return QFile::exists(file);
}

void State::flush()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    save();
}

bool State::isPersistent(const QString &key) const
{
    if (m_stateFile.isEmpty())
        return false;
    for (const QString &prefix : m_persistentPrefixes) {
        if (key.startsWith(prefix))
            return true;
    }
    return false;
}

void State::load()
{
    QFile file(m_stateFile);
    if (!file.exists())
        return;
    QJsonParseError error{};
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
    file.close();
    if (!document.isObject()) {
        const QString aside = m_stateFile + QStringLiteral(".bad");
        QFile::remove(aside);
        QFile::rename(m_stateFile, aside);
        QTextStream(stderr) << "devserver: the state file " << m_stateFile << " cannot be read ("
                            << error.errorString() << "); moved to " << aside << Qt::endl;
        return;
    }
    const QJsonObject values = document.object().value("values").toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (isPersistent(it.key()))
            m_values.insert(it.key(), it->toVariant());
    }
    const QJsonObject sequences = document.object().value("sequences").toObject();
    for (auto it = sequences.begin(); it != sequences.end(); ++it)
        m_sequences.insert(it.key(), it->toInteger());
}

void State::save() const
{
    QJsonObject values;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (isPersistent(it.key()))
            values.insert(it.key(), QJsonValue::fromVariant(it.value()));
    }
    QJsonObject sequences;
    for (auto it = m_sequences.cbegin(); it != m_sequences.cend(); ++it)
        sequences.insert(it.key(), it.value());
    QSaveFile file(m_stateFile);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{"values", values}, {"sequences", sequences}}).toJson())
            < 0
        || !file.commit())
        QTextStream(stderr) << "devserver: cannot write the state file " << m_stateFile << Qt::endl;
}

QVariant State::value(const QString &key, const QVariant &fallback) const
{
    return m_values.value(key, fallback);
}

void State::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    if (isPersistent(key))
        m_dirty = true;
}

qint64 State::nextId(const QString &sequence)
{
    const qint64 next = ++m_sequences[sequence];
    if (!m_stateFile.isEmpty() && !sequence.startsWith(QLatin1String("__")))
        m_dirty = true;
    return next;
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

void State::setDrops(const QString &action, int count)
{
    if (count <= 0)
        m_drops.remove(action);
    else
        m_drops.insert(action, count);
}

bool State::takeDrop(const QString &action)
{
    const auto it = m_drops.find(action);
    if (it == m_drops.end())
        return false;
    if (--it.value() <= 0)
        m_drops.erase(it);
    return true;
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

void State::setRangeFault(const QString &path, const RangeFault &fault)
{
    if (fault.mode == RangeFault::Honour)
        m_rangeFaults.remove(path);
    else
        m_rangeFaults.insert(path, fault);
}

std::optional<State::RangeFault> State::rangeFaultFor(const QString &path) const
{
    const auto it = m_rangeFaults.constFind(path);
    if (it == m_rangeFaults.constEnd())
        return std::nullopt;
    return *it;
}
