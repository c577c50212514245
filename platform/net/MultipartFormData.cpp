#include "net/MultipartFormData.h"

#include <QRandomGenerator>

namespace net {
namespace {

QByteArray randomBoundary()
{
    QRandomGenerator *random = QRandomGenerator::global();
    return "Boundary+" + QByteArray::number(random->generate64(), 16).toUpper().rightJustified(16, '0');
}

// A name inside a quoted disposition parameter: quotes and line breaks
// would end the parameter or the header early.
QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
    return '"' + bytes + '"';
}

} // namespace

MultipartFormData::MultipartFormData() : m_boundary(randomBoundary()) {}

MultipartFormData::MultipartFormData(QByteArray boundary) : m_boundary(std::move(boundary)) {}

void MultipartFormData::appendPart(const QByteArray &data, const QString &name)
{
    appendPartWithHeaders({{"Content-Disposition", "form-data; name=" + quoted(name)}}, data);
}

void MultipartFormData::appendPartWithFileData(const QByteArray &data, const QString &name,
                                               const QString &fileName, const QString &mimeType)
{
    appendPartWithHeaders({{"Content-Disposition", "form-data; name=" + quoted(name) + "; filename=" + quoted(fileName)},
                           {"Content-Type", mimeType.toUtf8()}},
                          data);
}

void MultipartFormData::appendPartWithHeaders(const HeaderList &headers, const QByteArray &data)
{
    m_parts.append(Part{headers, data});
}

QByteArray MultipartFormData::contentType() const { return "multipart/form-data; boundary=" + m_boundary; }

QByteArray MultipartFormData::body() const
{
    QByteArray out;
    for (const Part &part : m_parts) {
        out += "--" + m_boundary + "\r\n";
        for (const auto &[name, value] : part.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n";
        out += part.data;
        out += "\r\n";
    }
    out += "--" + m_boundary + "--\r\n";
    return out;
}

} // namespace net
