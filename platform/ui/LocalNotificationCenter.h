#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QTimer;

namespace ui {

// A notification the device shows by itself at a set time, whether the
// program runs or not: here, at the next start when it came due meanwhile.
struct LocalNotification {
    QString identifier; // given by schedule()
    QString alertBody;
    QDateTime fireDate;
    QString soundName; // DefaultSound for the platform's own sound
    int applicationIconBadgeNumber = 0;
    QVariantMap userInfo;

    static inline const QString DefaultSound = QStringLiteral("default");
};

// The scheduled local notifications, kept in one file so that they outlive
// the process. Each fires once: it is marked fired in the file first and
// shown after, so a process that dies in between loses the banner rather
// than showing it twice. Showing sets the application's badge number and,
// while the application is active, hands the notification to it
// (Application::deliverLocalNotification). Main thread only.
class LocalNotificationCenter {
public:
    using Clock = std::function<QDateTime()>;
    using Presenter = std::function<void(const LocalNotification &)>;

    // The store in the sandbox's preferences; follows the sandbox root.
    static LocalNotificationCenter &shared();

    explicit LocalNotificationCenter(QString filePath);
    ~LocalNotificationCenter();
    LocalNotificationCenter(const LocalNotificationCenter &) = delete;
    LocalNotificationCenter &operator=(const LocalNotificationCenter &) = delete;

    // Keeps it (written at once) and answers its identifier; empty when the
    // file could not be written, and then nothing is kept.
    QString schedule(LocalNotification notification);
    // The ones not fired yet, soonest first.
    QList<LocalNotification> scheduledLocalNotifications() const;
    // False when none has that identifier.
    bool cancel(const QString &identifier);
    void cancelAll();

    // Fires every one that is due now; answers how many were shown.
    int fireDueNotifications();
    // Fires due ones now and then whenever the next one comes due.
    void start();
    void stop();

    // Replaces "now" (tests); an empty function brings the system clock back.
    void setClock(Clock clock);
    // Replaces how a notification is shown (tests); empty restores the
    // desktop's notification service, or a banner in the window without one.
    void setPresenter(Presenter presenter);

    const QString &filePath() const { return m_filePath; }

    static inline const QString FileName = QStringLiteral("LocalNotifications.json");

private:
    struct Entry {
        LocalNotification notification;
        bool fired = false;
    };

    void load();
    bool save(const QList<Entry> &entries);
    QDateTime now() const;
    void present(const LocalNotification &notification);
    void armTimer();

    QString m_filePath;
    QList<Entry> m_entries;
    Clock m_clock;
    Presenter m_presenter;
    std::unique_ptr<QTimer> m_timer;
};

// The desktop's notification service (org.freedesktop.Notifications on the
// session bus); false when it is not offered.
bool showDesktopNotification(const QString &title, const QString &body);

} // namespace ui
