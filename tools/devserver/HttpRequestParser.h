#pragma once

#include "HttpMessage.h"

#include <QByteArray>

// Reads requests off a connection's byte stream, one at a time, so pipelined
// requests come out in order. Anything it cannot trust ends in Failed with the
// status to answer; the connection is then closed, since the stream can no
// longer be split into requests.
class HttpRequestParser {
public:
    struct Limits {
        qsizetype maxHeaderBytes = 64 * 1024;
        qsizetype maxBodyBytes = 64 * 1024 * 1024;
    };
    enum class Step { NeedMore, Complete, Failed };

    explicit HttpRequestParser(Limits limits) : m_limits(limits) {}

    // Consumes what it can from the front of buffer.
    Step feed(QByteArray &buffer);
    // The request completed by the last feed(); the parser is ready for the next.
    HttpMessage takeMessage();

    // True once, when the head of a request asking "Expect: 100-continue" has been read.
    bool takeContinueRequest();
    // True while a request has been started but not finished.
    bool inRequest() const { return m_inBody; }

    int errorStatus() const { return m_errorStatus; }
    const QByteArray &errorText() const { return m_errorText; }

private:
    Step fail(int status, const QByteArray &text);
    Step readHead(QByteArray &buffer);
    Step parseHead(const QByteArray &head);
    Step parseRequestLine(const QByteArray &line);
    Step parseContentLength();

    Limits m_limits;
    HttpMessage m_message;
    bool m_inBody = false;
    bool m_continue = false;
    qsizetype m_bodyLength = 0;
    int m_errorStatus = 0;
    QByteArray m_errorText;
};
