#pragma once

#include "script/LuaScriptConnection.h"

#include "net/URLConnection.h"

#include "foundation/Error.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

struct lua_State;

// One HTTP request of a script (the module `native.http`), carried out on the
// event loop of the thread that asked for it. Registered in the facade's
// request table under its identity until it ends; at its end it hands the
// script three values: the body, the reply's headers as JSON text with
// "status_code", and the error. A cancelled connection hands nothing over.
class LuaHttpConnection : public QObject, public LuaScriptConnection {
    Q_OBJECT
public:
    enum Format { FormatUnknown = 0, FormatText = 1, FormatBinary = 2, FormatJson = 3, FormatXml = 4 };

    // Made on the thread whose loop is to serve it; not started.
    static std::shared_ptr<LuaHttpConnection> create(net::URLRequest request, double timeout, lua_State *state);
    ~LuaHttpConnection() override;

    void start();
    void cancel() override;
    // Finished or cancelled.
    bool isFinished() const { return m_finished || m_canceled; }
    bool isCanceled() const { return m_canceled; }
    // The end was handed to the script (a time-out included).
    bool hasHandedOver() const { return m_finished; }
    void setCachePolicy(int policy) { m_connection->setCachePolicy(policy); }

    const net::URLResponse &response() const { return m_response; }
    void setResponse(const net::URLResponse &response) { m_response = response; }
    int format() const { return m_format; }
    void setFormat(int format) { m_format = format; }
    QString identify() const override { return m_identify; }
    void setIdentify(const QString &identify) { m_identify = identify; }
    const net::URLRequest &request() const { return m_connection->request(); }

    // The script-side object (a registry reference on the bridge's state),
    // kept until the end so its callbacks can be found; the connection lets
    // go of it when it ends.
    void setScriptObject(int reference) { m_scriptObject = reference; }
    // Pushes the three values of the end; under the global lock.
    void pushResult(lua_State *state);

private:
    LuaHttpConnection(net::URLRequest request, double timeout, lua_State *state);
    void received(const QByteArray &chunk);
    void failed(const fnd::Error &error);
    void handOver();
    // Pushes the named callback of the script-side object; false (nothing
    // pushed) when there is none or the state it came from is gone.
    bool pushCallback(lua_State *state, const char *name);
    void callScript(const char *name, const std::function<int(lua_State *)> &pushArguments);
    void releaseScriptObject();
    int guessedFormat() const;

    lua_State *m_state;
    quint64 m_generation;
    std::unique_ptr<net::URLConnection> m_connection;
    QByteArray m_data;
    net::URLResponse m_response;
    QTimer m_timeoutTimer;
    fnd::Error m_error;
    double m_timeout;
    int m_format = FormatUnknown;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_canceled{false};
    QString m_identify;
    int m_scriptObject;
    std::weak_ptr<LuaHttpConnection> m_self;
};
