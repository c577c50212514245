#pragma once

#include "HttpConnection.h"

#include <QTcpServer>

// Accepts connections on 127.0.0.1 and hands each to an HttpConnection.
class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer(HttpConnection::Handler handler, const HttpConnection::Options &options,
               QObject *parent = nullptr);

    // Port 0 picks a free one. False (with errorString()) when the port is taken.
    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

private:
    void accept();

    QTcpServer m_server;
    HttpConnection::Handler m_handler;
    HttpConnection::Options m_options;
};
