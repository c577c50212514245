/*
 * Reads and sets the device volume by category, and passes the device's change notifications on to
 * registered observers. Every volume call deciphers the class and category names, creates a
 * controller by name, uses it and drops it. Notifications take the other path: the constructor
 * subscribes, the handler unpacks the values, and one task per observer goes to the observing
 * queue.
 */
#include "video/JYSystemVolumeController.h"

#include "video/JYStringEncrypter.h"
#include "video/JYSystemVolumeControllerObserving.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "media/SystemAudioController.h"

namespace {

// The deciphering key and the enciphered names of the device's controller,
// the two categories, the change notification, its keys and the reason of
// an explicit change.
const QString kJYVolumeKey = QStringLiteral("Qv7mRt2xLp9sKd4wNh6cZb8fYj3gTe5");
// These strings are built during static initialisation and the constructor deciphers some of them,
// so sharedController() must not be called from another file's static initialiser.
const QString kJYControllerClass = QStringLiteral("LbzrNvv/y7uAJz6k8+rR9CFoEPY8b74/kWpg2BQMzLk=");
const QString kJYRingtoneCategory = QStringLiteral("JTOyIhXdMZguRUHdmBJgtg==");
const QString kJYAudioVideoCategory = QStringLiteral("GSattA/0jBLJEmtT5UPxwg==");
const QString kJYChangeNotification =
    QStringLiteral("0DbOm7ssPGo390U52FTCgJzociTwYTTzKHYZENH4dGml4xh5kty7la3XSU/9JARB");
const QString kJYVolumeInfoKey = QStringLiteral("GIEEC3pFv3L0PQVJxIHeGg==");
const QString kJYReasonInfoKey = QStringLiteral("2Jvi1rawiPzZon2e9G0eM98TGHynEJgDpVpJ6AQ2i04=");
const QString kJYCategoryInfoKey = QStringLiteral("DuiF0T2uSqNTEo4Am/qOcq+koyQbwa6K/jpdaizfaV0=");
const QString kJYExplicitReason = QStringLiteral("UHO7BelfU3eoL4u6rTg7+w5EmIYIVRP++p8USVsGS3M=");

} // namespace

JYSystemVolumeController &JYSystemVolumeController::sharedController()
{
    // Created on first use and never deleted, so the subscription and the this pointer held by
    // queued tasks stay valid until the process ends.
    static JYSystemVolumeController *controller = new JYSystemVolumeController();
    return *controller;
}

// The queue is set before subscribing because the notification handler posts to it without a null
// check.
JYSystemVolumeController::JYSystemVolumeController() : m_observingQueue(fnd::Dispatch::mainQueue())
{
    addVolumeChangeNotificationObserver();
}

JYSystemVolumeController::~JYSystemVolumeController() { removeVolumeChangeNotificationObserver(); }

QString JYSystemVolumeController::decrypt(const QString &enciphered)
{
    return JYStringEncrypter::decryptedStringForBase64String(enciphered, kJYVolumeKey);
}

// The caller owns the new object. The result can be null, so getVolume and setVolume test it
// before use.
std::unique_ptr<media::SystemAudioController> JYSystemVolumeController::systemController() const
{
    return fnd::ClassRegistry::create<media::SystemAudioController>(decrypt(kJYControllerClass));
}

// Takes the category still enciphered, as the constants hold it. On false the value behind volume
// must not be used.
bool JYSystemVolumeController::getVolume(float *volume, const QString &category) const
{
    const auto controller = systemController();
    return controller && controller->getVolume(volume, decrypt(category));
}

bool JYSystemVolumeController::setVolume(float volume, const QString &category) const
{
    const auto controller = systemController();
    return controller && controller->setVolume(volume, decrypt(category));
}

float JYSystemVolumeController::volumeForAudioVideo()
{
    float volume = 0;
    if (getVolume(&volume, kJYAudioVideoCategory))
        return volume;
    fnd::log::info(QStringLiteral("maybe get volumeForAudioVideo failed."));
    // Returned both when no controller could be created and when it refused the read. A reading of
    // 0 is a real volume, so callers should test for a negative value.
    return -1;
}

// The value goes to the device as given, without clamping to 0 to 1. A failure is logged and the
// caller is not told.
void JYSystemVolumeController::setVolumeForAudioVideo(float volume)
{
    if (!setVolume(volume, kJYAudioVideoCategory))
        fnd::log::info(QStringLiteral("maybe setVolumeForAudioVideo failed."));
}

float JYSystemVolumeController::volumeForRingtone()
{
    float volume = 0;
    if (getVolume(&volume, kJYRingtoneCategory))
        return volume;
    fnd::log::info(QStringLiteral("maybe get volumeForRingtone failed."));
    return -1;
}

void JYSystemVolumeController::setVolumeForRingtone(float volume)
{
    if (!setVolume(volume, kJYRingtoneCategory))
        fnd::log::info(QStringLiteral("maybe setVolumeForRingtone failed."));
}

void JYSystemVolumeController::addSystemVolumeControllerObserver(QObject *observer)
{
    // The cast goes across from QObject to the interface, so an observer's class must inherit
    // both. Others are ignored without a message.
    if (!observer || !dynamic_cast<JYSystemVolumeControllerObserving *>(observer))
        return;
    // Destroyed observers leave null entries behind, and these are cleared out on the next add.
    // The contains test then keeps a second registration from causing double calls.
    m_observers.removeAll(QPointer<QObject>());
    if (!m_observers.contains(observer))
        m_observers.append(observer);
}

// A task already queued holds its own pointer to the observer, so one more call can still arrive
// after removal.
void JYSystemVolumeController::removeSystemVolumeControllerObserver(QObject *observer)
{
    m_observers.removeAll(observer);
}

int JYSystemVolumeController::observerCountForTests() const
{
    // Counts live observers, not list entries: with two added and one destroyed, the list may
    // still hold two while this returns 1.
    int count = 0;
    for (const auto &observer : m_observers)
        count += observer ? 1 : 0;
    return count;
}

void JYSystemVolumeController::setObservingQueue(std::shared_ptr<fnd::Queue> queue)
{
    // Null restores the main queue, so the member is never null. Tasks already posted stay on the
    // old queue.
    m_observingQueue = queue ? std::move(queue) : fnd::Dispatch::mainQueue();
}

void JYSystemVolumeController::addVolumeChangeNotificationObserver()
{
    m_subscription = fnd::NotificationCenter::defaultCenter().addObserver(
        decrypt(kJYChangeNotification), QVariant(), nullptr,
        [this](const fnd::Notification &notification) { catchVolumeChangeNotification(notification); });
}

void JYSystemVolumeController::removeVolumeChangeNotificationObserver()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(m_subscription);
    m_subscription = {};
}

void JYSystemVolumeController::catchVolumeChangeNotification(const fnd::Notification &notification)
{
    // A missing volume entry reads as 0, and a missing category below as an empty text.
    const float volume = notification.userInfo.value(decrypt(kJYVolumeInfoKey)).toFloat();
    const bool isExplicit = notification.userInfo.value(decrypt(kJYReasonInfoKey)).toString() == decrypt(kJYExplicitReason);
    const QString category = notification.userInfo.value(decrypt(kJYCategoryInfoKey)).toString();
    for (const QPointer<QObject> &observer : m_observers) {
        // The values are copied into the task because it may run after the notification is gone.
        // The observer is checked again when the task runs, so one destroyed in between is
        // skipped.
        m_observingQueue->async([this, observer, volume, isExplicit, category] {
            if (auto *listener = dynamic_cast<JYSystemVolumeControllerObserving *>(observer.data()))
                listener->systemVolumeControllerDidChangeVolume(*this, volume, isExplicit, category);
        });
    }
}
