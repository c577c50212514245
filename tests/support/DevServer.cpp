/*
 * Runs the development server as a child process and talks to it over loopback HTTP, blocking the
 * caller until an answer comes or the wait runs out. The constructor learns the port from the
 * child's output, and request addresses are built from it. Plain calls go through exchange(),
 * those that need another method or extra headers through exchangeWith(), and control calls are
 * form posts to paths under /__admin/. The waits run a local event loop, so an application object
 * must exist, and other timers and events are still delivered during a call.
 */
#include "support/DevServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {
namespace {

// A null body selects GET, and a non-null one POST, even when it is empty.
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
    // Bounds the wait at 15 seconds. The loop is the timer's context object, so a timer still
    // pending when this function returns is dropped with it.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    // Without a response the attribute is invalid and toInt() gives 0, which callers can tell from
    // any HTTP status.
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    return data;
}

DevServer::Response exchangeWith(const QString &url, const QByteArray &method,
                                 const QByteArray &body, const DevServer::HeaderList &headers)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // A custom "HEAD" would wait for the body its Content-Length announces.
    QNetworkReply *reply = method == "HEAD" ? manager.head(request)
                                            : manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    DevServer::Response response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    // Copied out before returning, because the reply belongs to the local manager and cannot
    // outlive it.
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append({pair.first, pair.second});
    reply->deleteLater();
    return response;
}

// Names and values are both escaped, so an '&' or '=' inside one cannot split a field: {"action",
// "a&b"}, {"ms", "5"} becomes action=a%26b&ms=5.
QByteArray formOf(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray form;
    for (const auto &[name, value] : fields) {
        if (!form.isEmpty())
            form += '&';
        form += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return form;
}

} // namespace

DevServer::DevServer(const QStringList &extraArguments)
    : m_process(std::make_unique<QProcess>())
{
    const QString program = QCoreApplication::applicationDirPath() + "/devserver";
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server goes with the test process however that ends: left behind
    // after a crash it would hold the test's output open, and ctest would
    // wait for it until the time-out instead of reporting the crash.
    const pid_t parent = ::getpid();
    m_process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl() took effect, no death signal would follow. The child
        // has a new parent by then, so the changed id gives that case away.
        if (::getppid() != parent)
            ::_exit(1);
    });
    // Port 0 leaves the choice to the system, so test executables running side by side do not
    // compete for one port.
    m_process->start(program, QStringList{"--port", "0"} + extraArguments);
    // A failed start does not throw: m_port stays 0 and isRunning() reports false.
    if (!m_process->waitForStarted(10000))
        return;
    // The first line the server prints names its address.
    static const QRegularExpression re("listening on http://127\\.0\\.0\\.1:(\\d+)");
    // Output is gathered across reads, since one read may end before the address is reached. The
    // 10 seconds apply to each wait, and a wait that fails ends the loop with m_port still 0.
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
        // After kill() this collects the ended child; after a normal end it returns at once.
        m_process->waitForFinished(3000);
    }
}

// m_port is kept, so baseUrl() still names the old address while isRunning() turns false.
void DevServer::kill()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->kill();
    m_process->waitForFinished(10000);
}

DevServer &DevServer::shared()
{
    // A test executable that started the chat server first (Prosody::shared)
    // gets the IM actions on it.
    static DevServer server(qEnvironmentVariableIsSet("KX_PROSODY_DIR")
                                ? QStringList{"--prosody", qEnvironmentVariable("KX_PROSODY_DIR")}
                                : QStringList{});
    // Runs once, after the server above has its port. Code that reads KX_SERVER_BASE must
    // therefore run after the first call to shared().
    static const bool pointed = [] {
        qputenv("KX_SERVER_BASE", server.baseUrl().toUtf8());
        return true;
    }();
    (void)pointed;
    return server;
}

// Both conditions are needed: a started process may not have announced its port, and the port
// outlives the process.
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

// Passes the body's address even when it is empty, so that exchange() still posts; reset() and
// requests() rely on this.
QByteArray DevServer::post(const QString &path, const QByteArray &body,
                           const QByteArray &contentType, int *status) const
{
    return exchange(baseUrl() + path, &body, contentType, status);
}

// The first match wins, and an absent header gives the same empty result as one with an empty
// value.
QByteArray DevServer::Response::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// A body that is not a JSON object gives an empty object, not an error.
QJsonObject DevServer::Response::json() const
{
    return QJsonDocument::fromJson(body).object();
}

DevServer::Response DevServer::send(const QByteArray &method, const QString &path,
                                    const QByteArray &body, const HeaderList &headers) const
{
    return exchangeWith(baseUrl() + path, method, body, headers);
}

// A missing level in the answer, or a body that is not JSON, falls through to an empty array.
QJsonArray DevServer::requests() const
{
    const QByteArray body = post("/__admin/stats", QByteArray());
    return QJsonDocument::fromJson(body).object().value("data").toObject().value("requests").toArray();
}

// Fetches the log anew on each call, so the result is a snapshot.
QList<QJsonObject> DevServer::requestsFor(const QString &action) const
{
    QList<QJsonObject> matching;
    for (const QJsonValue &entry : requests()) {
        if (entry.toObject().value("action").toString() == action)
            matching.append(entry.toObject());
    }
    return matching;
}

void DevServer::setDelay(const QString &action, int ms)
{
    post("/__admin/delay", formOf({{"action", action}, {"ms", QString::number(ms)}}));
}

void DevServer::setReply(const QString &action, int status, const QByteArray &body,
                         const QByteArray &contentType, const HeaderList &headers)
{
    // Headers travel as one text field with a line for each, such as "ETag: x", so a value must
    // not contain a line break.
    QString lines;
    for (const auto &[name, value] : headers)
        lines += QString::fromUtf8(name + ": " + value + "\n");
    post("/__admin/reply", formOf({{"action", action},
                                   {"status", QString::number(status)},
                                   {"contentType", QString::fromUtf8(contentType)},
                                   // A text field would not carry a picture's bytes.
                                   {"bodyBase64", QString::fromLatin1(body.toBase64())},
                                   {"headers", lines}}));
}

} // namespace testsupport
