#include "Reply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray serialise(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    // A bare scalar: wrap it and cut the wrapper off again.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

} // namespace

Reply Reply::envelope(const QJsonValue &data, int listSize, int code, const QString &message)
{
    if (listSize < 0)
        listSize = data.isArray() ? int(data.toArray().size()) : 0;
    QJsonObject object{{"code", code}, {"message", message}, {"list_size", listSize}};
    if (!data.isUndefined())
        object.insert("data", data);
    return json(object);
}

Reply Reply::businessError(int code, const QString &message)
{
    return json(QJsonObject{{"code", code}, {"message", message}});
}

Reply Reply::httpError(int status, const QString &message)
{
    Reply reply = json(QJsonObject{{"code", status}, {"message", message}}, status);
    return reply;
}

Reply Reply::json(const QJsonValue &value, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = serialise(value);
    return reply;
}

Reply Reply::html(int status, const QString &page)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = page.toUtf8();
    return reply;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}
