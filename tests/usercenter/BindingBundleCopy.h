#pragma once

#include "core/KXAppEngine.h"
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A copy of the application bundle that a test may change (the data pack's
// binding files, the system configuration's game code), in use while the
// object lives; the real bundle comes back after.
class BindingBundleCopy {
public:
    BindingBundleCopy() : m_previous(fnd::Bundle::path())
    {
        QDirIterator it(m_previous, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        const QDir from(m_previous);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = m_dir.path() + "/" + from.relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
        fnd::Bundle::setPath(m_dir.path());
        KXAppEngine::loadColorConfigDic();
    }
    ~BindingBundleCopy()
    {
        fnd::Bundle::setPath(m_previous);
        KXAppEngine::loadColorConfigDic();
    }
    BindingBundleCopy(const BindingBundleCopy &) = delete;
    BindingBundleCopy &operator=(const BindingBundleCopy &) = delete;

    QString path() const { return m_dir.path(); }
    // Writes a file of the copy's data pack ("guide/<relativePath>").
    void writeGuide(const QString &relativePath, const QByteArray &content) const
    {
        const QString target = m_dir.path() + "/guide/" + relativePath;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << target.toStdString();
        file.write(content);
    }
    void removeGuide(const QString &relativePath) const { QFile::remove(m_dir.path() + "/guide/" + relativePath); }
    // The system configuration's GAME, as a build for another game has it.
    void setGameCode(const QString &code) const
    {
        const QString plist = m_dir.path() + "/SystemConfiguration.plist";
        QVariantMap system = fnd::PropertyList::readFile(plist).value_or(QVariant()).toMap();
        system["GAME"] = code;
        ASSERT_TRUE(fnd::PropertyList::writeFile(plist, system, fnd::PropertyList::Format::Xml));
        // The configuration is read again for a bundle it has not read yet.
        fnd::Bundle::setPath(m_previous);
        KXAppEngine::systemConfigDic();
        fnd::Bundle::setPath(m_dir.path());
    }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};
