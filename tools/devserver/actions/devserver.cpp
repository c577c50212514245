// The server's own actions, for tests of how the app copes with a server:
// an HTML error page and a generic upload.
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

} // namespace

KX_DEVSERVER_ACTIONS(devserver)
{
    registry.add("devserver.html500", &html500);
    registry.add("devserver.upload", &upload);
}
