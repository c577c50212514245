#pragma once

#include "net/URLRequest.h"
#include "net/URLResponse.h"

#include "foundation/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAuthenticator;
class QNetworkReply;

namespace net {

// A transfer served by the event loop of the thread that started it, on that
// thread's own network access manager, so a worker thread that runs its loop
// (or spins it while it waits) is served without the main thread. Its owner
// sees every step: the response, each redirect (always followed), each
// authentication challenge (answered by the owner or left without a
// credential), each piece of data, and one end (failure or completion).
// Nothing is reported after cancel().
class URLConnection : public QObject {
    Q_OBJECT
public:
    struct Delegate {
        std::function<void(const URLResponse &)> responseReceived;
        // The response that redirects (its status, the target as Location); the
        // redirect is followed in any case.
        std::function<void(const URLResponse &)> redirected;
        // Fill in the authenticator to answer; leaving it empty goes on without a credential.
        std::function<void(QAuthenticator *)> authenticationChallenge;
        std::function<void(const QByteArray &chunk)> dataReceived;
        std::function<void(const fnd::Error &)> failed;
        std::function<void()> finished;
    };

    // The cache policy numbers of the phone platform's URL requests.
    enum CachePolicy { UseProtocolCache = 0, ReloadIgnoringCache = 1, CacheElseLoad = 2, CacheDontLoad = 3 };

    explicit URLConnection(URLRequest request, QObject *parent = nullptr);
    ~URLConnection() override;

    const URLRequest &request() const { return m_request; }
    void setCachePolicy(int policy) { m_cachePolicy = policy; }
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // Must be called on the thread whose event loop is to serve the transfer.
    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    void readResponse();
    void finish();
    URLResponse responseOf(QNetworkReply *reply) const;

    URLRequest m_request;
    int m_cachePolicy = UseProtocolCache;
    Delegate m_delegate;
    QPointer<QNetworkReply> m_reply;
    bool m_responded = false;
    bool m_cancelled = false;
    bool m_ended = false;
};

} // namespace net
