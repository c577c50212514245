/*
 * Forwards loopback connections to the target port by pairing each accepted client with a new
 * upstream socket and copying bytes both ways on their signals. Pairs stay in m_links until
 * cutAll() aborts and deletes them, whether called directly, by the timer or by the destructor.
 * Accepting and copying need a running event loop.
 */
#include "support/LinkCutter.h"

#include <QTcpSocket>

namespace testsupport {

LinkCutter::LinkCutter(quint16 targetPort)
    : m_target(targetPort)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LinkCutter::accept);
    connect(&m_timer, &QTimer::timeout, this, &LinkCutter::cutAll);
}

LinkCutter::~LinkCutter()
{
    m_timer.stop();
    cutAll();
}

void LinkCutter::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        auto *upstream = new QTcpSocket(this);
        client->setParent(this);
        upstream->connectToHost(QHostAddress::LocalHost, m_target);
        // Bytes the client sends before the upstream link is up wait in its buffer.
        const auto pump = [](QTcpSocket *from, QTcpSocket *to) {
            if (to->state() == QAbstractSocket::ConnectedState)
                to->write(from->readAll());
        };
        connect(client, &QTcpSocket::readyRead, this, [=] { pump(client, upstream); });
        connect(upstream, &QTcpSocket::readyRead, this, [=] { pump(upstream, client); });
        // A request that arrived in full before the link came up triggers no further readyRead, so
        // without this call it would never be forwarded.
        connect(upstream, &QTcpSocket::connected, this, [=] { pump(client, upstream); });
        const auto close = [=] {
            client->abort();
            upstream->abort();
        };
        connect(client, &QTcpSocket::disconnected, this, close);
        connect(upstream, &QTcpSocket::disconnected, this, close);
        connect(upstream, &QTcpSocket::errorOccurred, this, close);
        m_links.append(qMakePair(client, upstream));
    }
}

void LinkCutter::cutAll()
{
    const auto links = std::exchange(m_links, {});
    for (const auto &[client, upstream] : links) {
        client->abort();
        upstream->abort();
        // abort() can emit disconnected at once and run the pair's close handler, which uses both
        // sockets, so their deletion is deferred.
        client->deleteLater();
        upstream->deleteLater();
    }
    // Counts calls: a cut that finds no links counts too.
    ++m_cuts;
}

void LinkCutter::cutEvery(int periodMs)
{
    m_timer.start(periodMs);
}

} // namespace testsupport
