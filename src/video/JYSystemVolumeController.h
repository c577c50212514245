#pragma once

#include "foundation/NotificationCenter.h"
#include "foundation/Queue.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

namespace media {
class SystemAudioController;
}

// The device's volume of the ringtone and audio-video categories, and who is
// told when it changes. The device's controller, its notification and the
// category names are looked up by names kept enciphered (JYStringEncrypter).
// Main thread.
class JYSystemVolumeController : public QObject {
public:
    static JYSystemVolumeController &sharedController();

    // 0 to 1; -1 when the device refuses.
    float volumeForAudioVideo();
    void setVolumeForAudioVideo(float volume);
    float volumeForRingtone();
    void setVolumeForRingtone(float volume);

    // Only objects that implement JYSystemVolumeControllerObserving, once
    // each; an observer destroyed drops out by itself.
    void addSystemVolumeControllerObserver(QObject *observer);
    void removeSystemVolumeControllerObserver(QObject *observer);
    int observerCountForTests() const;

    const std::shared_ptr<fnd::Queue> &observingQueue() const { return m_observingQueue; }
    void setObservingQueue(std::shared_ptr<fnd::Queue> queue);

    // The stored name deciphered with the controller's key.
    static QString decrypt(const QString &enciphered);

private:
    JYSystemVolumeController();
    ~JYSystemVolumeController() override;

    std::unique_ptr<media::SystemAudioController> systemController() const;
    bool getVolume(float *volume, const QString &category) const;
    bool setVolume(float volume, const QString &category) const;
    void addVolumeChangeNotificationObserver();
    void removeVolumeChangeNotificationObserver();
    void catchVolumeChangeNotification(const fnd::Notification &notification);

    QList<QPointer<QObject>> m_observers;
    std::shared_ptr<fnd::Queue> m_observingQueue;
    fnd::NotificationCenter::Token m_subscription;
};
