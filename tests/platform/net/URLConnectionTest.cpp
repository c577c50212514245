/*
 * Checks URLConnection against a local test server and a dead address, through the delegate
 * callbacks it makes. One test runs the connection on a worker thread with its own event loop
 * while the main thread is blocked, and looks at how an HTTP error status and a refused connection
 * are each reported. The other cancels a delayed request and expects silence. In both, callbacks
 * write into locals captured by reference, which must outlive the connection.
 */
#include "NetTestSupport.h"

#include "net/NetError.h"
#include "net/URLConnection.h"

#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace net;
using testsupport::DevServer;

namespace {

// Counts finished and failed together in ends, so 1 means exactly one closing callback. The thread
// flag is only tested when data arrives and stays true if no chunk comes.
struct URLConnectionOutcome {
    URLResponse response;
    QByteArray body;
    fnd::Error error;
    int ends = 0;
    bool servedOnItsThread = true;
};

// Runs one connection on a thread of its own that spins only its own loop:
// the main thread waits without serving any event.
URLConnectionOutcome urlConnectionOnWorker(const QString &url)
{
    std::promise<URLConnectionOutcome> promise;
    std::thread worker([&] {
        URLConnectionOutcome outcome;
        // Loop and connection are both created on the worker, and the connection is declared last
        // so that it is destroyed before the loop its callbacks quit.
        QEventLoop loop;
        URLConnection connection{URLRequest(QUrl(url))};
        QThread *own = QThread::currentThread();
        URLConnection::Delegate delegate;
        delegate.responseReceived = [&](const URLResponse &response) { outcome.response = response; };
        delegate.dataReceived = [&](const QByteArray &chunk) {
            outcome.servedOnItsThread = outcome.servedOnItsThread && QThread::currentThread() == own;
            outcome.body += chunk;
        };
        delegate.finished = [&] {
            ++outcome.ends;
            loop.quit();
        };
        delegate.failed = [&](const fnd::Error &error) {
            ++outcome.ends;
            outcome.error = error;
            loop.quit();
        };
        connection.setDelegate(delegate);
        connection.start();
        // The closing callback has to come while this runs: a quit() made before exec() has no
        // effect.
        loop.exec();
        promise.set_value(outcome);
    });
    // Blocks without handling events, so a connection that needed the main thread's loop would
    // hang here instead of passing.
    URLConnectionOutcome outcome = promise.get_future().get();
    worker.join();
    return outcome;
}

TEST(URLConnectionTest, AWorkerThreadIsServedByItsOwnLoop)
{
    DevServer::shared().setReply("urlconnection.worker", 404, "missing", "text/plain");
    const URLConnectionOutcome answered = urlConnectionOnWorker(DevServer::shared().baseUrl() + "/api/urlconnection.worker");
    EXPECT_EQ(answered.ends, 1);
    EXPECT_TRUE(answered.error.isNull()) << "an HTTP status is an answer, not a failure";
    EXPECT_EQ(answered.response.statusCode(), 404);
    EXPECT_EQ(answered.body, "missing");
    EXPECT_TRUE(answered.servedOnItsThread);

    const URLConnectionOutcome refused = urlConnectionOnWorker(nettest::deadAddress());
    EXPECT_EQ(refused.ends, 1);
    EXPECT_EQ(refused.error.code(), ErrorCannotConnectToHost);
}

TEST(URLConnectionTest, NothingIsToldAfterCancel)
{
    DevServer::shared().setReply("urlconnection.cancel", 200, "late", "text/plain");
    DevServer::shared().setDelay("urlconnection.cancel", 300);
    URLConnection connection{URLRequest(QUrl(DevServer::shared().baseUrl() + "/api/urlconnection.cancel"))};
    int told = 0;
    URLConnection::Delegate delegate;
    delegate.responseReceived = [&](const URLResponse &) { ++told; };
    delegate.dataReceived = [&](const QByteArray &) { ++told; };
    delegate.finished = [&] { ++told; };
    delegate.failed = [&](const fnd::Error &) { ++told; };
    connection.setDelegate(delegate);
    connection.start();
    connection.cancel();
    // The reply is due after 300 ms, so 800 ms leaves ample room for a stray callback. The wait
    // handles events meanwhile and returns early if one is counted.
    EXPECT_FALSE(QTest::qWaitFor([&] { return told > 0; }, 800));
    EXPECT_TRUE(connection.isCancelled());
    DevServer::shared().reset();
}

} // namespace
