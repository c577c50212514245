#pragma once

#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>

// A copy of the application bundle's top-level files whose system
// configuration a test changes (the ad network's entry); the bundle comes
// back when it goes.
class AdvertTestBundle {
public:
    explicit AdvertTestBundle(const std::function<void(QVariantMap &configuration)> &change);
    ~AdvertTestBundle();
    AdvertTestBundle(const AdvertTestBundle &) = delete;
    AdvertTestBundle &operator=(const AdvertTestBundle &) = delete;

    // The ad network's entry with these tracker hosts, or without the entry.
    static std::function<void(QVariantMap &)> trackerHosts(const QStringList &hosts);
    static std::function<void(QVariantMap &)> withoutAdNetwork();

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
