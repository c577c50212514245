#include "HttpServer.h"

#include <QTcpSocket>

HttpServer::HttpServer(HttpConnection::Handler handler, const HttpConnection::Options &options,
                       QObject *parent)
    : QObject(parent), m_handler(std::move(handler)), m_options(options)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

bool HttpServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void HttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        new HttpConnection(socket, m_handler, m_options, this);
}
