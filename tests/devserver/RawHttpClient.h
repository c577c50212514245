#pragma once

#include <QByteArray>
#include <QTcpSocket>

// A bare TCP client for what a well-behaved HTTP client never sends:
// garbage, lying lengths, pipelined requests.
class RawHttpClient {
public:
    struct Response {
        int status = 0; // 0: nothing (complete) arrived in time
        QByteArray head;
        QByteArray body;
        QByteArray header(const QByteArray &name) const; // case-insensitive
    };

    explicit RawHttpClient(quint16 port);
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    void write(const QByteArray &bytes);
    // The next whole response (head and Content-Length body) on the connection.
    Response read(int timeoutMs = 5000);
    // True when the server closes the connection within the time.
    bool waitForClose(int timeoutMs = 5000);

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};
