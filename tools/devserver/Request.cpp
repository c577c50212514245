#include "Request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>
#include <QUrl>

namespace {

bool decodeBody(const HttpMessage &http, Request *request, QString *error)
{
    const QByteArray contentType = http.header("content-type");
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    if (mime == "application/x-www-form-urlencoded") {
        request->fields += FormFields::parseUrlEncoded(http.body);
    } else if (mime == "multipart/form-data") {
        const auto parts = Multipart::parse(http.body, Multipart::boundaryOf(contentType), error);
        if (!parts)
            return false;
        for (const MultipartPart &part : *parts) {
            if (part.isFile)
                request->files.append({part.name, part.filename, part.contentType, part.data, {}});
            else
                request->fields.append({part.name, QString::fromUtf8(part.data)});
        }
    }
    // Other bodies are left to the handler (request.http.body).
    return true;
}

bool decodeParams(Request *request, QString *error)
{
    const QString text = request->field("params");
    if (!text.trimmed().isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
            *error = QStringLiteral("params is not a JSON object");
            if (parseError.error != QJsonParseError::NoError)
                *error += QStringLiteral(": %1 at offset %2")
                              .arg(parseError.errorString())
                              .arg(parseError.offset);
            return false;
        }
        request->params = document.object().toVariantMap();
    }
    const auto bracketed = FormFields::nest(request->fields, QStringLiteral("params"), error);
    if (!bracketed)
        return false;
    for (auto it = bracketed->begin(); it != bracketed->end(); ++it)
        request->params.insert(it.key(), it.value());
    return true;
}

QJsonObject fieldsObject(const FieldList &fields)
{
    // Gathered first: an array kept inside a QJsonObject is copied whole on
    // every append, which made thousands of "tags[]" fields take minutes.
    QMap<QString, QJsonArray> values;
    for (const auto &[name, value] : fields)
        values[name].append(value);
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it->size() == 1 ? it->first() : QJsonValue(*it));
    return object;
}

} // namespace

QString Request::field(const QString &name) const
{
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return QString();
}

QVariant Request::param(const QString &name) const
{
    if (params.contains(name))
        return params.value(name);
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return QVariant();
}

QJsonObject Request::summary() const
{
    QJsonArray fileList;
    for (const UploadedFile &file : files) {
        fileList.append(QJsonObject{{"name", file.name},
                                    {"filename", file.filename},
                                    {"contentType", QString::fromUtf8(file.contentType)},
                                    {"size", double(file.data.size())},
                                    {"url", file.url}});
    }
    QJsonObject headers;
    for (const auto &[name, value] : http.headers)
        headers.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    // The object above loses the order; some clients' order is part of their contract.
    QJsonArray fieldOrder;
    for (const auto &field : fields)
        fieldOrder.append(field.first);
    return QJsonObject{{"method", QString::fromLatin1(method)},
                       {"path", path},
                       {"action", action},
                       {"params", QJsonObject::fromVariantMap(params)},
                       {"fields", fieldsObject(fields)},
                       {"fieldOrder", fieldOrder},
                       {"files", fileList},
                       {"headers", headers}};
}

std::optional<Request> Request::fromHttp(const HttpMessage &http, QString *error)
{
    Request request;
    request.http = http;
    request.method = http.method;
    request.path = QUrl::fromPercentEncoding(http.path);
    request.fields = FormFields::parseUrlEncoded(http.query);
    if (!decodeBody(http, &request, error))
        return std::nullopt;
    if (!decodeParams(&request, error))
        return std::nullopt;
    request.action = request.field("api");
    if (request.action.isEmpty() && request.path.startsWith("/api/"))
        request.action = request.path.mid(5);
    // The chat account server's two addresses (a JSON body each).
    static const QString accountServerPath = QStringLiteral("/index.php/Home/User/");
    if (request.action.isEmpty() && request.path.startsWith(accountServerPath))
        request.action = QStringLiteral("imaccount.") + request.path.mid(accountServerPath.size()).toLower();
    return request;
}
