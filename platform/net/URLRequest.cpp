#include "net/URLRequest.h"

namespace net {

QByteArray URLRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

bool URLRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : m_headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void URLRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    m_headers.removeIf([&](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isNull())
        m_headers.append({name, value});
}

} // namespace net
