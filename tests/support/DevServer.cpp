#include "support/DevServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace testsupport {
namespace {

QByteArray exchange(const QString &url, const QByteArray *body, const QByteArray &contentType,
                    int *status)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    QNetworkReply *reply = nullptr;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        reply = manager.post(request, *body);
    } else {
        reply = manager.get(request);
    }
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    return data;
}

} // namespace

DevServer::DevServer(const QStringList &extraArguments)
    : m_process(std::make_unique<QProcess>())
{
    const QString program = QCoreApplication::applicationDirPath() + "/devserver";
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(program, QStringList{"--port", "0"} + extraArguments);
    if (!m_process->waitForStarted(10000))
        return;
    // The first line the server prints names its address.
    static const QRegularExpression re("listening on http://127\\.0\\.0\\.1:(\\d+)");
    QByteArray seen;
    while (m_process->waitForReadyRead(10000)) {
        seen += m_process->readAllStandardOutput();
        const auto match = re.match(QString::fromUtf8(seen));
        if (match.hasMatch()) {
            m_port = match.captured(1).toUShort();
            break;
        }
    }
}

DevServer::~DevServer()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(3000))
            m_process->kill();
        m_process->waitForFinished(3000);
    }
}

DevServer &DevServer::shared()
{
    static DevServer server;
    static const bool pointed = [] {
        qputenv("KX_SERVER_BASE", server.baseUrl().toUtf8());
        return true;
    }();
    (void)pointed;
    return server;
}

bool DevServer::isRunning() const
{
    return m_port != 0 && m_process->state() == QProcess::Running;
}

QString DevServer::baseUrl() const
{
    return QString("http://127.0.0.1:%1").arg(m_port);
}

void DevServer::reset()
{
    post("/__admin/reset", QByteArray());
}

QByteArray DevServer::get(const QString &path, int *status) const
{
    return exchange(baseUrl() + path, nullptr, QByteArray(), status);
}

QByteArray DevServer::post(const QString &path, const QByteArray &body,
                           const QByteArray &contentType, int *status) const
{
    return exchange(baseUrl() + path, &body, contentType, status);
}

} // namespace testsupport
