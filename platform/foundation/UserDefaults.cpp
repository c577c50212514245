#include "foundation/UserDefaults.h"

#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTimer>

#include <limits>

namespace fnd {

struct UserDefaults::State {
    QMutex saveMutex; // one write at a time, in the order of their snapshots; taken before `mutex`
    QMutex mutex;
    QString path;
    QVariantMap values;
    QVariantMap registered;
    bool dirty = false;
    bool scheduled = false;
    bool held = false; // holdWrites() not yet released
};

namespace {

UserDefaults *g_standard = nullptr;

// The longest a hold lasts when nobody releases it.
constexpr int kLongestHoldMs = 5000;

QString standardPath() { return Sandbox::preferences() + "/" + UserDefaults::FileName; }

bool folderExists(const QString &filePath) { return QFileInfo(filePath).absoluteDir().exists(); }

QVariantMap load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    Error error;
    const auto root = PropertyList::readFile(path, &error);
    if (!root) {
        qWarning("user defaults: %s; starting empty", qUtf8Printable(error.localizedDescription()));
        return {};
    }
    if (root->typeId() != QMetaType::QVariantMap) {
        qWarning("user defaults: %s: expected dict at root; starting empty", qUtf8Printable(path));
        return {};
    }
    return root->toMap();
}

bool isNumber(const QVariant &v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// Texts read as numbers the way the phone's text classes read them: leading
// white space, then the longest number at the start, 0 when there is none.
qint64 leadingInteger(const QString &text)
{
    static const QRegularExpression number(R"(^\s*([+-]?\d+))");
    const auto match = number.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    if (ok)
        return value;
    return match.captured(1).startsWith('-') ? std::numeric_limits<qint64>::min()
                                             : std::numeric_limits<qint64>::max();
}

double leadingDouble(const QString &text)
{
    static const QRegularExpression number(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))");
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

} // namespace

UserDefaults &UserDefaults::standard()
{
    // Never destroyed: pending changes are written when the application object
    // goes, while everything the write needs still exists.
    static UserDefaults *const instance = [] {
        g_standard = new UserDefaults(standardPath());
        if (QCoreApplication::instance())
            qAddPostRoutine([] { save(*g_standard->m_state, nullptr); });
        return g_standard;
    }();
    instance->followSandbox();
    return *instance;
}

UserDefaults::UserDefaults(const QString &filePath)
    : m_state(std::make_shared<State>())
{
    m_state->path = filePath;
    m_state->values = load(filePath);
}

UserDefaults::~UserDefaults() { save(*m_state, nullptr); }

void UserDefaults::followSandbox()
{
    const QString path = standardPath();
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->path == path)
            return;
    }
    QMutexLocker saveLock(&m_state->saveMutex);
    QString oldPath;
    QVariantMap pending;
    bool dirty = false;
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->path == path)
            return;
        oldPath = m_state->path;
        pending = m_state->values;
        dirty = m_state->dirty;
    }
    // A sandbox that is already gone takes its changes with it.
    if (dirty && folderExists(oldPath))
        PropertyList::writeFile(oldPath, pending, PropertyList::Format::Binary);
    const QVariantMap fresh = load(path);
    QMutexLocker lock(&m_state->mutex);
    m_state->path = path;
    m_state->values = fresh;
    m_state->registered.clear();
    m_state->dirty = false;
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_state->mutex);
    const auto it = m_state->values.constFind(key);
    if (it != m_state->values.cend())
        return *it;
    return m_state->registered.value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::QString || isNumber(v))
        return v.toString();
    // Booleans are numbers on the phone, and read as such.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "1" : "0";
    return {};
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed();
        if (text.compare("yes", Qt::CaseInsensitive) == 0 || text.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        return leadingInteger(text) != 0;
    }
    return false;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (!(d == d))
            return 0;
        if (d >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return qint64(d);
    }
    if (v.typeId() == QMetaType::QString)
        return leadingInteger(v.toString());
    return 0;
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (isNumber(v) || v.typeId() == QMetaType::Bool)
        return v.toDouble();
    if (v.typeId() == QMetaType::QString)
        return leadingDouble(v.toString());
    return 0;
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    Error error;
    const auto stored = PropertyList::normalized(value, &error);
    if (!stored) {
        qWarning("user defaults: not storing %s: %s", qUtf8Printable(key),
                 qUtf8Printable(error.localizedDescription()));
        return;
    }
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->values.insert(key, *stored);
        m_state->dirty = true;
    }
    changed();
}

void UserDefaults::setBool(bool value, const QString &key) { setObject(value, key); }
void UserDefaults::setInteger(qint64 value, const QString &key) { setObject(value, key); }
void UserDefaults::setDouble(double value, const QString &key) { setObject(value, key); }

void UserDefaults::removeObjectForKey(const QString &key)
{
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->values.remove(key) == 0)
            return;
        m_state->dirty = true;
    }
    changed();
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QVariantMap accepted;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        Error error;
        if (const auto value = PropertyList::normalized(it.value(), &error))
            accepted.insert(it.key(), *value);
        else
            qWarning("user defaults: not registering %s: %s", qUtf8Printable(it.key()),
                     qUtf8Printable(error.localizedDescription()));
    }
    QMutexLocker lock(&m_state->mutex);
    m_state->registered.insert(accepted);
}

bool UserDefaults::synchronize(Error *error)
{
    if (!error) {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->held)
            return true;
    }
    return save(*m_state, error);
}

void UserDefaults::holdWrites()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->held = true;
    }
    std::weak_ptr<State> weak = m_state;
    QTimer::singleShot(kLongestHoldMs, app, [weak] {
        if (const auto state = weak.lock())
            release(*state);
    });
}

void UserDefaults::releaseWrites() { release(*m_state); }

void UserDefaults::release(State &state)
{
    {
        QMutexLocker lock(&state.mutex);
        if (!state.held)
            return;
        state.held = false;
    }
    save(state, nullptr);
}

QString UserDefaults::filePath() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->path;
}

void UserDefaults::changed() { scheduleSave(m_state); }

void UserDefaults::scheduleSave(const std::shared_ptr<State> &state)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        save(*state, nullptr);
        return;
    }
    {
        QMutexLocker lock(&state->mutex);
        if (state->scheduled || state->held)
            return;
        state->scheduled = true;
    }
    // Many changes in one turn of the loop make one write.
    std::weak_ptr<State> weak = state;
    QMetaObject::invokeMethod(app, [weak] {
        if (const auto s = weak.lock()) {
            {
                QMutexLocker lock(&s->mutex);
                s->scheduled = false;
                if (s->held)
                    return;
            }
            save(*s, nullptr);
        }
    }, Qt::QueuedConnection);
}

bool UserDefaults::save(State &state, Error *error)
{
    QMutexLocker saveLock(&state.saveMutex);
    QString path;
    QVariantMap snapshot;
    {
        QMutexLocker lock(&state.mutex);
        if (!state.dirty)
            return true;
        path = state.path;
        snapshot = state.values;
        state.dirty = false;
    }
    Error failure;
    if (PropertyList::writeFile(path, snapshot, PropertyList::Format::Binary, &failure))
        return true;
    {
        QMutexLocker lock(&state.mutex);
        if (state.path == path)
            state.dirty = true;
    }
    if (folderExists(path))
        qWarning("user defaults: %s", qUtf8Printable(failure.localizedDescription()));
    if (error)
        *error = failure;
    return false;
}

} // namespace fnd
