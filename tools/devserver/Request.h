#pragma once

#include "FormFields.h"
#include "HttpMessage.h"
#include "Multipart.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <optional>

// A file part of an upload, kept by the server under `url`.
struct UploadedFile {
    QString name;        // the form field ("file")
    QString filename;
    QByteArray contentType;
    QByteArray data;
    QString url;         // absolute address serving it back, set once stored
};

// One call of a server action, decoded from the form (query string, URL-encoded
// or multipart body) that carries the request envelope.
struct Request {
    QByteArray method;
    QString path;         // percent-decoded
    QString action;       // "user.login": the `api` field, else the path /api/<action>
    FieldList fields;     // every form field as sent, envelope keys included
    QVariantMap params;   // the action's parameters (see fromHttp)
    QList<UploadedFile> files;
    HttpMessage http;

    // The first value of a form field, or a null string.
    QString field(const QString &name) const;
    // A parameter: from `params`, else a top-level field of that name (the
    // first request stack sends some actions' parameters at the top level).
    QVariant param(const QString &name) const;

    // What the request log keeps of a request (for tests: what did the app send?).
    QJsonObject summary() const;

    // `params` is the JSON text of the field "params" when it holds one, merged
    // with the bracketed fields "params[...]" the app's form encoding makes.
    // Nothing, with *error set, when the form or the params text is malformed.
    static std::optional<Request> fromHttp(const HttpMessage &http, QString *error);
};
