#pragma once

#include "net/URLResponse.h"

#include "foundation/Error.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>

namespace net {

// Turns a reply into the object a client's success callback receives, after
// checking that the reply is acceptable. This one hands the body over as
// bytes (a QByteArray in the QVariant) and accepts any 2xx reply of any type.
class HTTPResponseSerializer {
public:
    virtual ~HTTPResponseSerializer() = default;

    // 200..299 unless set.
    void setAcceptableStatusCodes(QSet<int> codes) { m_statusCodes = std::move(codes); }
    const QSet<int> &acceptableStatusCodes() const { return m_statusCodes; }
    // MIME types ("application/json"); nothing: any type.
    void setAcceptableContentTypes(std::optional<QSet<QString>> types) { m_contentTypes = std::move(types); }
    const std::optional<QSet<QString>> &acceptableContentTypes() const { return m_contentTypes; }

    // False, with ErrorCannotDecodeContentData for an unacceptable type or
    // ErrorBadServerResponse (status in the user information) for an
    // unacceptable status; the status check has the last word.
    bool validateResponse(const URLResponse &response, const QByteArray &data, fnd::Error *error) const;

    virtual QVariant responseObjectForResponse(const URLResponse &response, const QByteArray &data,
                                               fnd::Error *error) const;

private:
    QSet<int> m_statusCodes = defaultStatusCodes();
    std::optional<QSet<QString>> m_contentTypes;

    static QSet<int> defaultStatusCodes();
};

// Decodes a JSON body (an object or an array) of type application/json,
// text/json or text/javascript; an empty body gives no object and no error.
class JSONResponseSerializer : public HTTPResponseSerializer {
public:
    JSONResponseSerializer();

    // Drops map entries whose value is null, at every depth.
    void setRemovesKeysWithNullValues(bool on) { m_removeNulls = on; }
    bool removesKeysWithNullValues() const { return m_removeNulls; }

    QVariant responseObjectForResponse(const URLResponse &response, const QByteArray &data,
                                       fnd::Error *error) const override;

private:
    bool m_removeNulls = false;
};

} // namespace net
