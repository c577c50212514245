#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// A fresh sandbox root for one test; the previous root comes back when it goes.
class TempSandbox {
public:
    TempSandbox();
    ~TempSandbox();
    TempSandbox(const TempSandbox &) = delete;
    TempSandbox &operator=(const TempSandbox &) = delete;

    QString root() const { return m_dir.path(); }
    // Writes a file (creating its folders) under the sandbox root.
    QString writeFile(const QString &relativePath, const QByteArray &content) const;

    // Removes again the roots of this process's sandboxes that came back
    // after they went: a cache thread that finishes a write after its test
    // made the folders anew. The test main calls it once everything is done.
    static void removeRecreatedRoots();

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace testsupport
