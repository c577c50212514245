#include "RawHttpClient.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QList>

RawHttpClient::RawHttpClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.waitForConnected(5000);
}

void RawHttpClient::write(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(5000);
}

QByteArray RawHttpClient::Response::header(const QByteArray &name) const
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

RawHttpClient::Response RawHttpClient::read(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // Bytes that came with the server's close are still readable.
        m_buffer += m_socket.readAll();
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end >= 0) {
            Response response;
            response.head = m_buffer.left(end);
            const qsizetype length = response.header("Content-Length").toLongLong();
            if (m_buffer.size() >= end + 4 + length) {
                response.body = m_buffer.mid(end + 4, length);
                m_buffer.remove(0, end + 4 + length);
                const QList<QByteArray> statusLine = response.head.split(' ');
                response.status = statusLine.size() > 1 ? statusLine.at(1).toInt() : 0;
                return response;
            }
        }
        if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
            return {};
        m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

bool RawHttpClient::waitForClose(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (m_socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            m_buffer += m_socket.readAll();
    }
    return m_socket.state() != QAbstractSocket::ConnectedState;
}
