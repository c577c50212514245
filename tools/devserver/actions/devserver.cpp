// The server's own actions, for tests of how the app copes with a server:
// an HTML error page, a generic upload and a generated download of any size.
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// What a misconfigured proxy or a crashed back end sends instead of JSON.
Reply html500(const Request &, State &)
{
    return Reply::html(500, QStringLiteral(
        "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>\n"
        "<body><h1>Internal Server Error</h1><p>The server met an unexpected condition.</p>"
        "</body></html>\n"));
}

// Answers the addresses under which the uploaded files are served.
Reply upload(const Request &request, State &)
{
    if (request.files.isEmpty())
        return Reply::businessError(400, QStringLiteral("no file part in the upload"));
    QJsonArray files;
    for (const UploadedFile &file : request.files) {
        files.append(QJsonObject{{"name", file.name},
                                 {"filename", file.filename},
                                 {"size", double(file.data.size())},
                                 {"url", file.url}});
    }
    return Reply::envelope(QJsonObject{{"url", request.files.first().url}, {"files", files}});
}

// `size` bytes of the repeating alphabet, made while they are sent: for
// downloads larger than anything the server could hold (counters past 2 GiB).
Reply bytes(const Request &request, State &)
{
    bool ok = false;
    const qint64 size = request.param("size").toString().toLongLong(&ok);
    if (!ok || size < 0 || size > (qint64(16) << 30))
        return Reply::businessError(400, QStringLiteral("bytes needs a size from 0 to 16 GiB"));
    Reply reply;
    // A type asked for stands in, as a movie's would.
    const QString type = request.param("type").toString();
    reply.contentType = type.isEmpty() ? QByteArray("application/octet-stream") : type.toUtf8();
    reply.streamLength = size;
    reply.stream = [](qint64 offset, qint64 max) {
        // Pieces are at most a quarter MiB: cut them from one longer run,
        // without a copy (the socket copies what it is given anyway).
        static const QByteArray alphabet = [] {
            QByteArray run;
            while (run.size() < 300 * 1024)
                run += "abcdefghijklmnopqrstuvwxyz";
            return run;
        }();
        return QByteArray::fromRawData(alphabet.constData() + offset % 26,
                                       std::min<qint64>(max, alphabet.size() - 26));
    };
    return reply;
}

} // namespace

KX_DEVSERVER_ACTIONS(devserver)
{
    registry.add("devserver.html500", &html500);
    registry.add("devserver.upload", &upload);
    registry.add("devserver.bytes", &bytes);
}
