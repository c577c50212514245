#include "HttpConnection.h"

#include <QTcpSocket>

namespace {

// What the socket may hold unread while a reply is held back or streamed;
// beyond it the client is slowed by TCP instead of filling our memory.
constexpr qint64 kReadBufferWhileBusy = 1024 * 1024;
// How soon a held stream is asked again whether it may go on.
constexpr int kAllowancePollMs = 20;

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, Handler handler, const Options &options,
                               QObject *parent)
    : QObject(parent), m_socket(socket), m_handler(std::move(handler)), m_options(options),
      m_parser(options.limits)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadBufferWhileBusy);
    // The head and the body go out as two writes; without this the body
    // waits for the client's delayed acknowledgement of the head.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HttpConnection::timedOut);
    m_allowancePoll.setSingleShot(true);
    connect(&m_allowancePoll, &QTimer::timeout, this, &HttpConnection::pumpStream);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readMore);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::pumpStream);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            m_socket->abort();
    });
    armTimer();
    readMore();
}

void HttpConnection::readMore()
{
    if (m_closing) {
        m_socket->readAll(); // drain; nothing more is answered
        return;
    }
    // Pipelined bytes wait in the socket until the reply before them is out.
    if (m_busy)
        return;
    m_buffer += m_socket->readAll();
    processBuffer();
}

void HttpConnection::processBuffer()
{
    while (!m_busy && !m_closing) {
        const HttpRequestParser::Step step = m_parser.feed(m_buffer);
        if (m_parser.takeContinueRequest())
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        if (step == HttpRequestParser::Step::NeedMore)
            break;
        if (step == HttpRequestParser::Step::Failed) {
            refuse(m_parser.errorStatus(), m_parser.errorText());
            return;
        }
        const HttpMessage message = m_parser.takeMessage();
        const Reply reply = m_handler(message);
        const bool keepAlive = message.keepAlive();
        if (reply.delayMs > 0) {
            m_busy = true;
            m_timer.stop();
            QTimer::singleShot(reply.delayMs, this, [this, message, reply, keepAlive] {
                m_busy = false;
                send(message, reply, keepAlive);
                readMore();
            });
            return;
        }
        send(message, reply, keepAlive);
    }
    armTimer();
}

void HttpConnection::send(const HttpMessage &message, const Reply &reply, bool keepAlive)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (reply.dropConnection) {
        m_socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + reasonPhrase(reply.status) + "\r\n";
    const bool streamed = bool(reply.stream) && reply.streamLength >= 0;
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(streamed ? reply.streamLength : reply.body.size()) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    m_socket->write(head);
    if (streamed && message.method != "HEAD") {
        // Written as the socket drains, so the body is never held whole.
        m_busy = true;
        m_timer.stop();
        m_stream = Stream{reply.stream, reply.streamAllowance, 0, reply.streamLength, keepAlive};
        pumpStream();
        return;
    }
    if (message.method != "HEAD")
        m_socket->write(reply.body);
    // Handed to the system at once: a client that has already shut down its
    // sending side makes Qt drop whatever is still buffered when it notices.
    m_socket->flush();
    if (!keepAlive) {
        m_closing = true;
        m_socket->disconnectFromHost();
    }
}

void HttpConnection::refuse(int status, const QByteArray &text)
{
    HttpMessage none;
    send(none, Reply::httpError(status, QString::fromUtf8(text)), false);
}

void HttpConnection::armTimer()
{
    if (m_busy || m_closing)
        return;
    const bool midRequest = m_parser.inRequest() || !m_buffer.isEmpty();
    m_timer.start(midRequest ? m_options.requestTimeoutMs : m_options.idleTimeoutMs);
}

void HttpConnection::timedOut()
{
    if (m_busy || m_closing)
        return;
    if (m_parser.inRequest() || !m_buffer.isEmpty())
        refuse(408, "the request did not arrive in time");
    else
        m_socket->disconnectFromHost();
}

void HttpConnection::waitForAllowance()
{
    // Written bytes wake pumpStream too; one pending poll is enough.
    if (!m_allowancePoll.isActive())
        m_allowancePoll.start(kAllowancePollMs);
}

void HttpConnection::pumpStream()
{
    // Pieces small enough for the memory allocator's pools: a larger block
    // is mapped afresh and given back each time, and a stream of gigabytes
    // spent most of its time on the system's page faults.
    constexpr qint64 kChunk = 64 * 1024;
    constexpr qint64 kBuffered = 2 * 1024 * 1024;
    if (!m_stream)
        return;
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_stream.reset();
        return;
    }
    while (m_stream->offset < m_stream->length && m_socket->bytesToWrite() < kBuffered) {
        qint64 size = std::min(kChunk, m_stream->length - m_stream->offset);
        if (m_stream->allowance) {
            size = std::min(size, m_stream->allowance(m_stream->offset));
            if (size <= 0) {
                waitForAllowance();
                return;
            }
        }
        const QByteArray piece = m_stream->next(m_stream->offset, size);
        if (piece.isEmpty()) {
            // The announced length can no longer be kept; only closing tells
            // the client that the body is short, instead of leaving it waiting.
            // What was written goes out first: aborting drops the unsent.
            m_socket->flush();
            if (m_socket->bytesToWrite() > 0) {
                waitForAllowance();
                return;
            }
            m_stream.reset();
            m_socket->abort();
            return;
        }
        m_socket->write(piece);
        m_stream->offset += piece.size();
    }
    if (m_stream->offset < m_stream->length)
        return;
    const bool keepAlive = m_stream->keepAlive;
    m_stream.reset();
    m_busy = false;
    if (!keepAlive) {
        m_closing = true;
        m_socket->disconnectFromHost();
        return;
    }
    readMore();
}
