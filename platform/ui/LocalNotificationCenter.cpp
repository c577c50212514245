#include "ui/LocalNotificationCenter.h"

#include "ui/controllers/Application.h"
#include "ui/overlays/Toast.h"

#include "foundation/AtomicFile.h"
#include "foundation/Sandbox.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotifyMethod = QStringLiteral("Notify");
const int kBannerTimeoutMs = 5000;
// A clock can be moved by hand: re-check at least this often.
const qint64 kLongestWaitMs = 60 * 1000;

QJsonObject toJson(const LocalNotification &n, bool fired)
{
    return QJsonObject{
        {QStringLiteral("id"), n.identifier},
        {QStringLiteral("body"), n.alertBody},
        {QStringLiteral("fire"), double(n.fireDate.toMSecsSinceEpoch())},
        {QStringLiteral("sound"), n.soundName},
        {QStringLiteral("badge"), n.applicationIconBadgeNumber},
        {QStringLiteral("info"), QJsonObject::fromVariantMap(n.userInfo)},
        {QStringLiteral("fired"), fired},
    };
}

LocalNotification fromJson(const QJsonObject &o)
{
    LocalNotification n;
    n.identifier = o.value(QStringLiteral("id")).toString();
    n.alertBody = o.value(QStringLiteral("body")).toString();
    n.fireDate = QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("fire")).toDouble()));
    n.soundName = o.value(QStringLiteral("sound")).toString();
    n.applicationIconBadgeNumber = o.value(QStringLiteral("badge")).toInt();
    n.userInfo = o.value(QStringLiteral("info")).toObject().toVariantMap();
    return n;
}

} // namespace

bool showDesktopNotification(const QString &title, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, kNotifyMethod);
    call << title << uint(0) << QString() << title << body << QStringList() << QVariantMap()
         << kBannerTimeoutMs;
    return bus.send(call);
}

LocalNotificationCenter &LocalNotificationCenter::shared()
{
    static std::unique_ptr<LocalNotificationCenter> center;
    const QString path = QDir(fnd::Sandbox::preferences()).filePath(FileName);
    if (!center || center->filePath() != path)
        center = std::make_unique<LocalNotificationCenter>(path);
    return *center;
}

LocalNotificationCenter::LocalNotificationCenter(QString filePath)
    : m_filePath(std::move(filePath))
{
    fnd::AtomicFile::removeStaleTemporaries(m_filePath);
    load();
}

LocalNotificationCenter::~LocalNotificationCenter() = default;

void LocalNotificationCenter::load()
{
    m_entries.clear();
    const std::optional<QByteArray> bytes = fnd::AtomicFile::readFile(m_filePath);
    if (!bytes)
        return;
    const QJsonArray list = QJsonDocument::fromJson(*bytes).array();
    for (const QJsonValue &value : list) {
        const QJsonObject o = value.toObject();
        if (o.value(QStringLiteral("id")).toString().isEmpty())
            continue;
        m_entries.append({fromJson(o), o.value(QStringLiteral("fired")).toBool()});
    }
}

bool LocalNotificationCenter::save(const QList<Entry> &entries)
{
    QJsonArray list;
    for (const Entry &entry : entries)
        list.append(toJson(entry.notification, entry.fired));
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    fnd::Error error;
    if (fnd::AtomicFile::writeFile(m_filePath, QJsonDocument(list).toJson(QJsonDocument::Compact), &error))
        return true;
    qWarning("local notifications: not saved: %s", qUtf8Printable(error.localizedDescription()));
    return false;
}

QDateTime LocalNotificationCenter::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString LocalNotificationCenter::schedule(LocalNotification notification)
{
    notification.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The entries already shown have done their part; a write drops them.
    QList<Entry> next;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (!entry.fired)
            next.append(entry);
    }
    next.append({notification, false});
    if (!save(next))
        return {};
    m_entries = next;
    armTimer();
    return notification.identifier;
}

QList<LocalNotification> LocalNotificationCenter::scheduledLocalNotifications() const
{
    QList<LocalNotification> list;
    for (const Entry &entry : m_entries) {
        if (!entry.fired)
            list.append(entry.notification);
    }
    std::stable_sort(list.begin(), list.end(), [](const LocalNotification &a, const LocalNotification &b) {
        return a.fireDate < b.fireDate;
    });
    return list;
}

bool LocalNotificationCenter::cancel(const QString &identifier)
{
    QList<Entry> next;
    bool found = false;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.notification.identifier == identifier && !entry.fired)
            found = true;
        else if (!entry.fired)
            next.append(entry);
    }
    if (!found || !save(next))
        return false;
    m_entries = next;
    armTimer();
    return true;
}

void LocalNotificationCenter::cancelAll()
{
    if (save({}))
        m_entries.clear();
    armTimer();
}

int LocalNotificationCenter::fireDueNotifications()
{
    const QDateTime current = now();
    QList<Entry> next = m_entries;
    QList<LocalNotification> due;
    for (Entry &entry : next) {
        if (!entry.fired && entry.notification.fireDate <= current) {
            entry.fired = true;
            due.append(entry.notification);
        }
    }
    // Not marked means not shown: a later pass tries again.
    if (due.isEmpty() || !save(next))
        return 0;
    m_entries = next;
    for (const LocalNotification &notification : std::as_const(due))
        present(notification);
    return int(due.size());
}

void LocalNotificationCenter::present(const LocalNotification &notification)
{
    if (m_presenter) {
        m_presenter(notification);
    } else if (!showDesktopNotification(QCoreApplication::applicationName(), notification.alertBody)) {
        Toast::showInfo(notification.alertBody);
    }
    Application *application = Application::sharedApplication();
    if (notification.applicationIconBadgeNumber > 0)
        application->setApplicationIconBadgeNumber(notification.applicationIconBadgeNumber);
    if (application->applicationState() == Application::State::Active)
        application->deliverLocalNotification(notification.userInfo);
}

void LocalNotificationCenter::start()
{
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            fireDueNotifications();
            armTimer();
        });
    }
    fireDueNotifications();
    armTimer();
}

void LocalNotificationCenter::stop()
{
    m_timer.reset();
}

void LocalNotificationCenter::armTimer()
{
    if (!m_timer)
        return;
    const QList<LocalNotification> pending = scheduledLocalNotifications();
    if (pending.isEmpty()) {
        m_timer->stop();
        return;
    }
    const qint64 wait = std::clamp<qint64>(now().msecsTo(pending.first().fireDate), 0, kLongestWaitMs);
    m_timer->start(int(wait));
}

void LocalNotificationCenter::setClock(Clock clock)
{
    m_clock = std::move(clock);
    armTimer();
}

void LocalNotificationCenter::setPresenter(Presenter presenter)
{
    m_presenter = std::move(presenter);
}

} // namespace ui
