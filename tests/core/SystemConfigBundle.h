#pragma once

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

// The bundle with some keys of the system configuration changed: the given
// values replace the bundle's own, everything else is the real bundle.
// Restores the bundle when it goes.
class SystemConfigBundle {
public:
    explicit SystemConfigBundle(const QVariantMap &changes)
        : m_previous(fnd::Bundle::path())
    {
        const QDir real(m_previous);
        for (const QString &entry : real.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != QLatin1String("SystemConfiguration.plist"))
                QFile::link(real.filePath(entry), m_dir.filePath(entry));
        QVariantMap system =
            fnd::PropertyList::readFile(real.filePath("SystemConfiguration.plist")).value_or(QVariant()).toMap();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            system.insert(it.key(), it.value());
        fnd::PropertyList::writeFile(m_dir.filePath("SystemConfiguration.plist"), system, fnd::PropertyList::Format::Xml);
        fnd::Bundle::setPath(m_dir.path());
    }
    ~SystemConfigBundle() { fnd::Bundle::setPath(m_previous); }
    SystemConfigBundle(const SystemConfigBundle &) = delete;
    SystemConfigBundle &operator=(const SystemConfigBundle &) = delete;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
