#pragma once

#include "core/KXAppEngine.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "ui/controls/ImageNamed.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The bundle with the day colour table changed: the given keys replace the
// bundle's own, everything else (pictures, configuration) is the real one.
// Restores the bundle and the colour table when it goes.
class ColorTableBundle {
public:
    explicit ColorTableBundle(const QVariantMap &changes)
        : m_previous(fnd::Bundle::path())
    {
        QVariantMap table =
            fnd::PropertyList::readFile(fnd::Bundle::resource("KXColorConfiger.plist")).value_or(QVariant()).toMap();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            table.insert(it.key(), it.value());
        QDir bundle(m_previous);
        for (const QString &entry : bundle.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::link(bundle.absoluteFilePath(entry), m_dir.filePath(entry));
        QFile::remove(m_dir.filePath("KXColorConfiger.plist"));
        fnd::PropertyList::writeFile(m_dir.filePath("KXColorConfiger.plist"), table, fnd::PropertyList::Format::Xml);
        fnd::Bundle::setPath(m_dir.path());
        KXAppEngine::loadColorConfigDic();
    }
    ~ColorTableBundle()
    {
        fnd::Bundle::setPath(m_previous);
        KXAppEngine::loadColorConfigDic();
    }
    ColorTableBundle(const ColorTableBundle &) = delete;
    ColorTableBundle &operator=(const ColorTableBundle &) = delete;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
