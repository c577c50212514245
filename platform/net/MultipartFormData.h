#pragma once

#include "net/URLRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

// The body of a multipart/form-data request, built part by part in the order
// the parts are added: text fields and file parts (name, file name, type).
class MultipartFormData {
public:
    MultipartFormData();
    explicit MultipartFormData(QByteArray boundary);

    // A text field.
    void appendPart(const QByteArray &data, const QString &name);
    void appendPartWithFileData(const QByteArray &data, const QString &name, const QString &fileName,
                                const QString &mimeType);
    // A part with headers of the caller's making ("Content-Disposition", ...).
    void appendPartWithHeaders(const HeaderList &headers, const QByteArray &data);

    bool isEmpty() const { return m_parts.isEmpty(); }
    qsizetype partCount() const { return m_parts.size(); }
    const QByteArray &boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=..."
    QByteArray contentType() const;
    // Every part, then the closing boundary.
    QByteArray body() const;

private:
    struct Part {
        HeaderList headers;
        QByteArray data;
    };
    QByteArray m_boundary;
    QList<Part> m_parts;
};

} // namespace net
