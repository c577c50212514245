#pragma once

#include "ui/ApplicationEvents.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace net {
class HTTPRequestOperation;
}

// Keeps the remote configuration (ucm.plist in the caches folder) in step
// with the server: at every activation it sends the version it holds, and a
// reply with a newer configuration replaces the file whole, reloads it and
// announces it. Readers fall back to the bundle's copy while no file exists.
// Main thread only.
class KXUCMManager : public ui::AppDidBecomeActive {
public:
    KXUCMManager() = default;
    KXUCMManager(const KXUCMManager &) = delete;
    KXUCMManager &operator=(const KXUCMManager &) = delete;

    // Starts a fetch unless one is still running.
    void applicationDidBecomeActive(ui::Application *application) override;

    // The live fetch, null once it has ended.
    net::HTTPRequestOperation *operation() const;

    // Writes the `config` of a reply's data, with the data's `version`, as the
    // new configuration, reloads it and posts UpdateSuccessNotification;
    // answers false (and logs) when there is nothing to store or it cannot be written.
    static bool storeConfiguration(const QVariantMap &data);

    // Where the fetched configuration lives.
    static QString configurationPath();

    static inline const QString UpdateSuccessNotification = QStringLiteral("UCMUpdateSuccessNotification");
    static inline const QString CompareAction = QStringLiteral("ucm.compareversion");

private:
    QPointer<net::HTTPRequestOperation> m_operation;
};
