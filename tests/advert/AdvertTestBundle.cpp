/*
 * Points the process at a temporary copy of the current bundle whose configuration the caller has
 * edited. The constructor remembers the old path, copies the files, hands the parsed configuration
 * to the caller's function, writes the result and only then switches the path; the destructor
 * switches back. The static helpers make such functions for the ad network's entry.
 */
#include "AdvertTestBundle.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kConfigurationFile = QStringLiteral("SystemConfiguration.plist");
const QString kAdNetworkKey = QStringLiteral("InMobi广告");

} // namespace

AdvertTestBundle::AdvertTestBundle(const std::function<void(QVariantMap &)> &change) : m_previous(fnd::Bundle::path())
{
    const QDir source(m_previous);
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), m_dir.filePath(name));
    const std::optional<QVariant> read = fnd::PropertyList::readFile(source.filePath(kConfigurationFile));
    EXPECT_TRUE(read) << "the bundle's system configuration";
    QVariantMap configuration = read ? read->toMap() : QVariantMap();
    change(configuration);
    // QFile::copy carries the original's permissions over, so the copy is removed and the edited
    // file is created anew.
    QFile::remove(m_dir.filePath(kConfigurationFile));
    EXPECT_TRUE(fnd::PropertyList::writeFile(m_dir.filePath(kConfigurationFile), configuration,
                                             fnd::PropertyList::Format::Xml));
    fnd::Bundle::setPath(m_dir.path());
}

AdvertTestBundle::~AdvertTestBundle() { fnd::Bundle::setPath(m_previous); }

std::function<void(QVariantMap &)> AdvertTestBundle::trackerHosts(const QStringList &hosts)
{
    return [hosts](QVariantMap &configuration) {
        // toMap() gives a copy, so the entry has to be inserted again after the change. Its other
        // keys survive, and a missing entry becomes one with just the hosts.
        QVariantMap entry = configuration.value(kAdNetworkKey).toMap();
        entry.insert(QStringLiteral("inmobi_TrackerHosts"), QVariant(hosts).toList());
        configuration.insert(kAdNetworkKey, entry);
    };
}

std::function<void(QVariantMap &)> AdvertTestBundle::withoutAdNetwork()
{
    return [](QVariantMap &configuration) { configuration.remove(kAdNetworkKey); };
}
