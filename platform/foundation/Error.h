#pragma once

#include <QString>
#include <QVariantMap>

namespace fnd {

// The system's error value: a domain, a code and user information, of which
// the localized description is what screens show. Passed by value, never thrown.
class Error {
public:
    Error() = default;
    Error(QString domain, int code, QVariantMap userInfo = {})
        : m_domain(std::move(domain)), m_code(code), m_userInfo(std::move(userInfo)) {}
    Error(QString domain, int code, const QString &description)
        : m_domain(std::move(domain)), m_code(code)
    {
        m_userInfo.insert(LocalizedDescriptionKey, description);
    }

    static inline const QString LocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");

    bool isNull() const { return m_domain.isEmpty() && m_code == 0; }
    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QVariantMap &userInfo() const { return m_userInfo; }
    QString localizedDescription() const
    {
        const QString text = m_userInfo.value(LocalizedDescriptionKey).toString();
        return text.isEmpty() ? QString("%1 error %2").arg(m_domain).arg(m_code) : text;
    }

    bool operator==(const Error &o) const
    {
        return m_domain == o.m_domain && m_code == o.m_code && m_userInfo == o.m_userInfo;
    }

private:
    QString m_domain;
    int m_code = 0;
    QVariantMap m_userInfo;
};

} // namespace fnd
