#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

namespace testsupport {

// A loopback TCP proxy in front of a server that cuts every link through
// it on demand, or every `periodMs` once started: what a client sees when
// its network drops. Runs on the thread that made it.
class LinkCutter : public QObject {
public:
    explicit LinkCutter(quint16 targetPort);
    ~LinkCutter() override;

    quint16 port() const { return m_server.serverPort(); }
    void cutAll();
    void cutEvery(int periodMs);
    int cuts() const { return m_cuts; }

private:
    void accept();

    quint16 m_target;
    QTcpServer m_server;
    QTimer m_timer;
    QList<QPair<QTcpSocket *, QTcpSocket *>> m_links;
    int m_cuts = 0;
};

} // namespace testsupport
