#include "Router.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <limits>
#include <memory>

namespace {

QJsonObject httpSummary(const HttpMessage &message, const QString &path)
{
    QJsonObject headers;
    for (const auto &[name, value] : message.headers)
        headers.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return QJsonObject{{"method", QString::fromLatin1(message.method)},
                       {"path", path},
                       {"action", QString()},
                       {"headers", headers}};
}

} // namespace

Router::Router(const Options &options, ActionRegistry &actions, State &state)
    : m_options(options), m_actions(actions), m_state(state),
      m_files(QDir(options.dataFolder).filePath("files")), m_live(state, QDir(options.dataFolder).filePath("files"))
{
}

// /live/<room>/index.m3u8 and /live/<room>/<n>.ts (LiveStream.h).
Reply Router::live(const HttpMessage &message, const QString &path)
{
    m_state.record(httpSummary(message, path));
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 4 || parts.at(2).isEmpty())
        return Reply::httpError(404, QStringLiteral("no such live address"));
    if (parts.at(3) == QLatin1String("index.m3u8"))
        return m_live.playlist(parts.at(2));
    return m_live.segment(parts.at(2), parts.at(3));
}

Reply Router::handle(const HttpMessage &message)
{
    const QString path = QUrl::fromPercentEncoding(message.path);
    if (path.startsWith("/__admin/"))
        return admin(message);
    if (message.method != "GET" && message.method != "HEAD" && message.method != "POST") {
        Reply reply = Reply::httpError(405, QStringLiteral("only GET, HEAD and POST are served"));
        reply.addHeader("Allow", "GET, HEAD, POST");
        return reply;
    }
    if (message.method != "POST" && (path.startsWith("/files/") || path.startsWith("/uploads/")))
        return file(message, path);
    // The web site's help pages (the user agreement) sit at the site's root.
    if (message.method != "POST" && path.startsWith("/help/"))
        return file(message, "/files" + path);
    // So do the currency rules page and the guessing rules page.
    if (message.method != "POST" && (path.startsWith("/down/") || path.startsWith("/webapp/")))
        return file(message, "/files" + path);
    if (path.startsWith("/beacon/"))
        return beacon(message);
    if (message.method != "POST" && path.startsWith("/live/"))
        return live(message, path);
    return action(message);
}

// Tracker and report addresses: any path, any fields (a report's own "api"
// field included), answered by the advert group's "advert.beacon".
Reply Router::beacon(const HttpMessage &message)
{
    QString error;
    auto request = Request::fromHttp(message, &error);
    if (!request)
        return Reply::httpError(400, error);
    request->action = QStringLiteral("advert.beacon");
    m_state.record(request->summary());
    if (const auto canned = m_state.cannedReply(request->action))
        return *canned;
    return m_actions.dispatch(*request, m_state);
}

Reply Router::admin(const HttpMessage &message)
{
    const QString path = QUrl::fromPercentEncoding(message.path);
    QString error;
    const auto request = Request::fromHttp(message, &error);
    if (!request)
        return Reply::httpError(400, error);
    if (path == "/__admin/live")
        return m_live.control(request->field("room"), request->field("state"));
    if (path == "/__admin/reset") {
        m_state.reset();
        return Reply::envelope(QJsonObject());
    }
    if (path == "/__admin/stats") {
        const QJsonArray &log = m_state.requests();
        return Reply::envelope(QJsonObject{{"count", log.size()}, {"requests", log}});
    }
    if (path == "/__admin/delay") {
        const QString action = request->field("action");
        bool ok = false;
        const int ms = request->field("ms").toInt(&ok);
        if (action.isEmpty() || !ok)
            return Reply::httpError(400, QStringLiteral("delay needs the fields action and ms"));
        m_state.setDelay(action, ms);
        return Reply::envelope(QJsonObject{{"action", action}, {"ms", ms}});
    }
    if (path == "/__admin/reply") {
        const QString action = request->field("action");
        bool ok = true;
        const QString statusText = request->field("status");
        const int status = statusText.isEmpty() ? 200 : statusText.toInt(&ok);
        if (action.isEmpty() || !ok || status < 200 || status > 599)
            return Reply::httpError(400, QStringLiteral("reply needs the field action and a status from 200 to 599"));
        Reply canned;
        canned.status = status;
        const QString contentType = request->field("contentType");
        if (!contentType.isEmpty())
            canned.contentType = contentType.toUtf8();
        // bodyBase64 carries bytes a text field cannot (a byte-order mark, Latin-1).
        const QString base64 = request->field("bodyBase64");
        canned.body = base64.isNull() ? request->field("body").toUtf8() : QByteArray::fromBase64(base64.toLatin1());
        // Extra header lines ("Name: value", one a line): a redirect's
        // Location, an authentication challenge.
        for (const QString &line : request->field("headers").split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                return Reply::httpError(400, QStringLiteral("a reply header line needs a name and a colon: %1").arg(line));
            canned.addHeader(line.left(colon).trimmed().toUtf8(), line.mid(colon + 1).trimmed().toUtf8());
        }
        m_state.setCannedReply(action, canned);
        return Reply::envelope(QJsonObject{{"action", action}, {"status", status}});
    }
    if (path == "/__admin/ucm") {
        const QString key = request->field("key");
        const QString value = request->field("value");
        if (key.isEmpty() || value.isNull())
            return Reply::httpError(400, QStringLiteral("ucm needs the fields key and value"));
        m_state.setUcmOverride(key, value, false);
        return Reply::envelope(QJsonObject{{"key", key}, {"value", value}});
    }
    if (path == "/__admin/drop") {
        const QString action = request->field("action");
        bool ok = false;
        const int count = request->field("count").toInt(&ok);
        if (action.isEmpty() || !ok || count < 0)
            return Reply::httpError(400, QStringLiteral("drop needs the fields action and count (0 or more)"));
        m_state.setDrops(action, count);
        return Reply::envelope(QJsonObject{{"action", action}, {"count", count}});
    }
    if (path == "/__admin/hold") {
        const QString file = heldPath(request->field("path"));
        bool ok = false;
        const qint64 bytes = request->field("bytes").toLongLong(&ok);
        if (file.isEmpty() || !ok || bytes < 0)
            return Reply::httpError(400, QStringLiteral("hold needs the fields path and bytes (0 or more)"));
        m_state.hold(file, bytes);
        return Reply::envelope(QJsonObject{{"path", file}, {"bytes", bytes}});
    }
    if (path == "/__admin/throttle") {
        const QString file = heldPath(request->field("path"));
        bool ok = false;
        State::Throttle throttle;
        throttle.bytesPerSecond = request->field("bytesPerSecond").toLongLong(&ok);
        if (file.isEmpty() || !ok || throttle.bytesPerSecond < 0)
            return Reply::httpError(400, QStringLiteral("throttle needs the fields path and bytesPerSecond (0 lifts it)"));
        const QString dropAfter = request->field("dropAfter");
        if (!dropAfter.isEmpty()) {
            const qint64 at = dropAfter.toLongLong(&ok);
            if (!ok || at < 0)
                return Reply::httpError(400, QStringLiteral("dropAfter is a byte of the file (0 or more)"));
            throttle.dropAfter = at;
        }
        m_state.throttle(file, throttle);
        return Reply::envelope(QJsonObject{{"path", file}, {"bytesPerSecond", throttle.bytesPerSecond}});
    }
    if (path == "/__admin/range") {
        const QString file = heldPath(request->field("path"));
        const QString mode = request->field("mode");
        State::RangeFault fault;
        bool ok = true;
        if (mode == "ignore")
            fault.mode = State::RangeFault::Ignore;
        else if (mode == "shift")
            fault.mode = State::RangeFault::Shift;
        else if (mode != "honour")
            ok = false;
        if (fault.mode == State::RangeFault::Shift)
            fault.by = request->field("by").toLongLong(&ok);
        if (file.isEmpty() || !ok || fault.by < 0 || (fault.mode == State::RangeFault::Shift && fault.by == 0))
            return Reply::httpError(400, QStringLiteral("range needs the fields path and mode (honour, ignore, "
                                                        "or shift with by, 1 or more)"));
        m_state.setRangeFault(file, fault);
        return Reply::envelope(QJsonObject{{"path", file}, {"mode", mode}, {"by", fault.by}});
    }
    if (path == "/__admin/release") {
        const QString file = heldPath(request->field("path"));
        m_state.release(file);
        return Reply::envelope(QJsonObject{{"path", file}});
    }
    if (auto reply = m_actions.dispatchAdmin(path.mid(int(sizeof("/__admin/")) - 1), *request, m_state)) {
        m_state.flush();
        return *reply;
    }
    return Reply::httpError(404, QStringLiteral("no such admin command: %1").arg(path));
}

// A held file is named as below files/; its address form is taken too.
QString Router::heldPath(const QString &field)
{
    return field.startsWith("/files/") ? field.mid(int(sizeof("/files/")) - 1) : field;
}

Reply Router::file(const HttpMessage &message, const QString &path)
{
    Reply reply = fileBody(message, path);
    // Tests of a client's download naming ask for the name the server suggests.
    const QString filename =
        QUrlQuery(QString::fromLatin1(message.query)).queryItemValue("filename", QUrl::FullyDecoded);
    if (!filename.isEmpty() && reply.status < 300) {
        QByteArray quoted = filename.toUtf8();
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        reply.addHeader("Content-Disposition", "attachment; filename=\"" + quoted + "\"");
    }
    return reply;
}

Reply Router::fileBody(const HttpMessage &message, const QString &path)
{
    m_state.record(httpSummary(message, path));
    QByteArray range = message.header("range");
    if (path.startsWith("/uploads/")) {
        const UploadedFile *upload = m_state.upload(path);
        if (!upload)
            return Reply::httpError(404, QStringLiteral("no such upload"));
        QByteArray type = FileService::contentTypeFor(upload->filename);
        if (type == "application/octet-stream" && !upload->contentType.isEmpty())
            type = upload->contentType;
        return FileService::serveBytes(upload->data, type, range);
    }
    const QString relative = path.mid(int(sizeof("/files/")) - 1);
    if (const std::optional<State::RangeFault> fault = m_state.rangeFaultFor(relative))
        range = faultyRange(range, *fault);
    // Tests of a client's content-type handling name the type they want.
    const QString askedType = QUrlQuery(QString::fromLatin1(message.query)).queryItemValue("type", QUrl::FullyDecoded);
    if (const std::optional<State::Throttle> throttle = m_state.throttleFor(relative)) {
        Reply reply = throttled(relative, range, *throttle);
        if (!askedType.isEmpty() && reply.status < 300)
            reply.contentType = askedType.toUtf8();
        return reply;
    }
    if (!m_state.heldBytes(relative)) {
        Reply reply = m_files.serveFile(relative, range);
        if (!askedType.isEmpty() && reply.status < 300)
            reply.contentType = askedType.toUtf8();
        // Tests of a client's cache ask for a reply it may keep.
        const QString maxAge = QUrlQuery(QString::fromLatin1(message.query)).queryItemValue("maxAge");
        if (!maxAge.isEmpty() && maxAge.toUInt() > 0)
            reply.addHeader("Cache-Control", "max-age=" + QByteArray::number(maxAge.toUInt()));
        return reply;
    }
    // Held: the bytes before the mark go out, the rest waits for the release
    // (asked again while the client waits, so a release mid-body goes on).
    const State *state = &m_state;
    return m_files.serveFile(relative, range, [state, relative](qint64 offset) {
        const std::optional<qint64> held = state->heldBytes(relative);
        return held ? std::max<qint64>(0, *held - offset) : std::numeric_limits<qint64>::max();
    });
}

// The range a faulty server would act on in place of "bytes=N-": none (the
// whole file), or one starting earlier than asked.
QByteArray Router::faultyRange(const QByteArray &asked, const State::RangeFault &fault)
{
    if (asked.isEmpty() || fault.mode == State::RangeFault::Honour)
        return asked;
    if (fault.mode == State::RangeFault::Ignore)
        return QByteArray();
    static const QRegularExpression openEnded(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d+)-\\s*$"));
    const QRegularExpressionMatch match = openEnded.match(QString::fromLatin1(asked));
    if (!match.hasMatch())
        return asked;
    const qint64 first = std::max<qint64>(0, match.captured(1).toLongLong() - fault.by);
    return "bytes=" + QByteArray::number(first) + '-';
}

// At most bytesPerSecond from the reply's start; past dropAfter the body ends
// short and the connection closes, as a lost link would.
Reply Router::throttled(const QString &relative, const QByteArray &range, const State::Throttle &throttle)
{
    struct Pace {
        QElapsedTimer clock;
        qint64 firstOffset = -1;
    };
    auto pace = std::make_shared<Pace>();
    pace->clock.start();
    const qint64 rate = throttle.bytesPerSecond;
    Reply reply = m_files.serveFile(relative, range, [pace, rate](qint64 offset) {
        if (pace->firstOffset < 0)
            pace->firstOffset = offset;
        const qint64 allowed = rate * pace->clock.elapsed() / 1000 + std::min<qint64>(rate, 16 * 1024);
        return std::max<qint64>(0, allowed - (offset - pace->firstOffset));
    });
    if (!throttle.dropAfter || reply.status >= 300 || !reply.stream)
        return reply;
    const qint64 dropAfter = *throttle.dropAfter;
    auto stream = reply.stream;
    auto bodyStart = std::make_shared<qint64>(-1);
    auto allowance = reply.streamAllowance;
    // The allowance is asked with the body offset first; it knows where the
    // body starts in the file.
    reply.streamAllowance = [allowance, bodyStart, pace](qint64 offset) {
        const qint64 allowed = allowance(offset);
        if (*bodyStart < 0)
            *bodyStart = pace->firstOffset - offset;
        return allowed;
    };
    reply.stream = [stream, bodyStart, dropAfter](qint64 offset, qint64 max) {
        const qint64 fileOffset = offset + std::max<qint64>(0, *bodyStart);
        if (fileOffset >= dropAfter)
            return QByteArray();
        return stream(offset, std::min(max, dropAfter - fileOffset));
    };
    return reply;
}

Reply Router::action(const HttpMessage &message)
{
    QString error;
    auto request = Request::fromHttp(message, &error);
    if (!request) {
        QJsonObject summary = httpSummary(message, QUrl::fromPercentEncoding(message.path));
        summary.insert("error", error);
        m_state.record(summary);
        return Reply::httpError(400, error);
    }
    for (UploadedFile &upload : request->files)
        upload.url = m_state.storeUpload(upload);
    m_state.record(request->summary());

    Reply reply;
    if (request->action.isEmpty())
        reply = Reply::httpError(400, QStringLiteral("no action: send the field api or post to /api/<action>"));
    else if (!ActionRegistry::isValidName(request->action))
        reply = Reply::httpError(400, QStringLiteral("malformed action name"));
    else if (const auto canned = m_state.cannedReply(request->action))
        reply = *canned;
    else
        reply = m_actions.dispatch(*request, m_state);
    reply.delayMs = std::max(reply.delayMs, delayFor(*request));
    reply.dropConnection = m_state.takeDrop(request->action);
    m_state.flush();
    return reply;
}

// A `__delay_ms` parameter (in params or as a field) wins over a delay set
// for the action, which wins over the server's --delay-ms.
int Router::delayFor(const Request &request) const
{
    bool ok = false;
    const int asked = request.param("__delay_ms").toInt(&ok);
    if (ok)
        return std::clamp(asked, 0, 120000);
    if (const int ms = m_state.delayFor(request.action))
        return ms;
    return m_options.defaultDelayMs;
}
