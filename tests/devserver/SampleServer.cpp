#include "SampleServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

SampleServer::SampleServer(const QStringList &extraArguments)
{
    QDir(m_dir.path()).mkpath("actions");
    QDir(m_dir.path()).mkpath("files");
    m_server = std::make_unique<testsupport::DevServer>(QStringList{"--data", m_dir.path()}
                                                        + extraArguments);
}

QString SampleServer::write(const QString &relativePath, const QByteArray &content) const
{
    const QString path = QDir(m_dir.path()).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

QByteArray formBody(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray form;
    for (const auto &[name, value] : fields) {
        if (!form.isEmpty())
            form += '&';
        form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return form;
}

QByteArray multipartBody(const QByteArray &boundary, const QList<FormPart> &parts)
{
    QByteArray body;
    for (const FormPart &part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + part.name.toUtf8() + '"';
        if (!part.filename.isNull())
            body += "; filename=\"" + part.filename.toUtf8() + '"';
        body += "\r\n";
        if (!part.contentType.isEmpty())
            body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n" + part.data + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}
