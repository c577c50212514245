#pragma once

#include "support/DevServer.h"

#include <QTemporaryDir>
#include <QList>
#include <memory>
#include <utility>

// A development server serving a sample folder of the test's own, so a test
// knows every byte it is answered with.
class SampleServer {
public:
    explicit SampleServer(const QStringList &extraArguments = {});

    testsupport::DevServer &server() { return *m_server; }
    QString dataFolder() const { return m_dir.path(); }
    // Writes a file under the sample folder ("actions/x.y.json", "files/a.png").
    QString write(const QString &relativePath, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::DevServer> m_server;
};

// An URL-encoded form of the fields, in order.
QByteArray formBody(const QList<std::pair<QString, QString>> &fields);

struct FormPart {
    FormPart(QString name, QByteArray data, QString filename = QString(), QByteArray contentType = {})
        : name(std::move(name)), data(std::move(data)), filename(std::move(filename)),
          contentType(std::move(contentType))
    {
    }
    QString name;
    QByteArray data;
    QString filename;        // a file part when set
    QByteArray contentType;  // of a file part
};
// A multipart/form-data body with the given boundary.
QByteArray multipartBody(const QByteArray &boundary, const QList<FormPart> &parts);
