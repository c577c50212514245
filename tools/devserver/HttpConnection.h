#pragma once

#include "HttpRequestParser.h"
#include "Reply.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QTcpSocket;

// One client connection: reads requests in order, answers each before reading
// the next (so pipelined replies keep their order, delayed ones included),
// keeps the connection alive between requests, and closes it after a
// malformed request or when a started request stalls.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Reply(const HttpMessage &)>;
    struct Options {
        HttpRequestParser::Limits limits;
        int requestTimeoutMs = 15000; // a started request must complete in this time
        int idleTimeoutMs = 60000;    // an idle keep-alive connection is dropped after this
    };

    HttpConnection(QTcpSocket *socket, Handler handler, const Options &options,
                   QObject *parent = nullptr);

private:
    void readMore();
    void processBuffer();
    void send(const HttpMessage &message, const Reply &reply, bool keepAlive);
    void refuse(int status, const QByteArray &text);
    void armTimer();
    void timedOut();
    void pumpStream();
    void waitForAllowance();

    QTcpSocket *m_socket;
    Handler m_handler;
    Options m_options;
    HttpRequestParser m_parser;
    QByteArray m_buffer;
    QTimer m_timer;
    bool m_busy = false;    // a reply is being held back (delay) or streamed
    bool m_closing = false; // no more requests are read
    struct Stream {
        std::function<QByteArray(qint64, qint64)> next;
        std::function<qint64(qint64)> allowance;
        qint64 offset = 0;
        qint64 length = 0;
        bool keepAlive = false;
    };
    std::optional<Stream> m_stream;
    QTimer m_allowancePoll; // asks a held stream again while it may send nothing
};
