#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;
    QString filename;        // set for file parts only (base name, no folders)
    bool isFile = false;
    QByteArray contentType;  // as the part declared it, may be empty
    QByteArray data;
};

// Splits a multipart/form-data body into its parts (RFC 7578).
class Multipart {
public:
    // The boundary parameter of a Content-Type header, or empty.
    static QByteArray boundaryOf(const QByteArray &contentType);
    // Nothing, with *error saying why, when the body does not follow the format.
    static std::optional<QList<MultipartPart>> parse(const QByteArray &body,
                                                     const QByteArray &boundary, QString *error);
};
