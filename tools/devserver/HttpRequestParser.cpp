#include "HttpRequestParser.h"

#include <QList>

namespace {

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArray("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Printable ASCII, tabs and bytes above 0x7f (UTF-8 in values is tolerated).
bool isFieldValue(const QByteArray &text)
{
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

bool isTargetText(const QByteArray &text)
{
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    return true;
}

// Position just past the blank line that ends the head, or -1.
qsizetype headEnd(const QByteArray &buffer)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype nl = buffer.indexOf('\n', from);
        if (nl < 0)
            return -1;
        const qsizetype next = nl + 1;
        if (next < buffer.size() && buffer.at(next) == '\n')
            return next + 1;
        if (next + 1 < buffer.size() && buffer.at(next) == '\r' && buffer.at(next + 1) == '\n')
            return next + 2;
        from = next;
    }
}

} // namespace

HttpRequestParser::Step HttpRequestParser::feed(QByteArray &buffer)
{
    if (m_errorStatus != 0)
        return Step::Failed;
    if (!m_inBody) {
        const Step step = readHead(buffer);
        if (step != Step::Complete)
            return step;
    }
    if (buffer.size() < m_bodyLength)
        return Step::NeedMore;
    m_message.body = buffer.left(m_bodyLength);
    buffer.remove(0, m_bodyLength);
    m_inBody = false;
    return Step::Complete;
}

HttpMessage HttpRequestParser::takeMessage()
{
    HttpMessage message = std::move(m_message);
    m_message = HttpMessage();
    m_bodyLength = 0;
    return message;
}

bool HttpRequestParser::takeContinueRequest()
{
    const bool wanted = m_continue;
    m_continue = false;
    return wanted;
}

HttpRequestParser::Step HttpRequestParser::fail(int status, const QByteArray &text)
{
    m_errorStatus = status;
    m_errorText = text;
    return Step::Failed;
}

// Completes when the whole head is read; the body follows.
HttpRequestParser::Step HttpRequestParser::readHead(QByteArray &buffer)
{
    // Blank lines between pipelined requests are tolerated.
    qsizetype skip = 0;
    while (skip < buffer.size() && (buffer.at(skip) == '\r' || buffer.at(skip) == '\n'))
        ++skip;
    buffer.remove(0, skip);
    if (buffer.isEmpty())
        return Step::NeedMore;

    const qsizetype end = headEnd(buffer);
    if (end < 0) {
        if (buffer.size() > m_limits.maxHeaderBytes)
            return fail(431, "the request head is larger than 64 KiB");
        return Step::NeedMore;
    }
    if (end > m_limits.maxHeaderBytes)
        return fail(431, "the request head is larger than 64 KiB");
    const QByteArray head = buffer.left(end);
    buffer.remove(0, end);
    m_inBody = true;
    return parseHead(head);
}

HttpRequestParser::Step HttpRequestParser::parseHead(const QByteArray &head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return fail(400, "empty request");
    if (parseRequestLine(lines.first()) == Step::Failed)
        return Step::Failed;

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith(' ') || line.startsWith('\t'))
            return fail(400, "folded header lines are not accepted");
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.left(colon)))
            return fail(400, "malformed header line");
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isFieldValue(value))
            return fail(400, "control characters in a header value");
        m_message.headers.append({line.left(colon).toLower(), value});
    }

    if (!m_message.header("transfer-encoding").isEmpty())
        return fail(501, "chunked bodies are not supported; send Content-Length");
    if (parseContentLength() == Step::Failed)
        return Step::Failed;
    m_continue = m_bodyLength > 0 && m_message.header("expect").toLower() == "100-continue";
    return Step::Complete;
}

HttpRequestParser::Step HttpRequestParser::parseRequestLine(const QByteArray &line)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !isToken(parts.at(0)) || !isTargetText(parts.at(1)))
        return fail(400, "malformed request line");
    const QByteArray &version = parts.at(2);
    if (version == "HTTP/1.1")
        m_message.minorVersion = 1;
    else if (version == "HTTP/1.0")
        m_message.minorVersion = 0;
    else if (version.startsWith("HTTP/"))
        return fail(505, "only HTTP/1.0 and HTTP/1.1 are served");
    else
        return fail(400, "malformed request line");

    QByteArray target = parts.at(1);
    // The absolute form ("http://127.0.0.1:8765/x") names the same resource.
    if (target.startsWith("http://")) {
        const qsizetype slash = target.indexOf('/', 7);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    if (!target.startsWith('/'))
        return fail(400, "the request target must be a path");
    const qsizetype mark = target.indexOf('?');
    m_message.method = parts.at(0);
    m_message.path = mark < 0 ? target : target.left(mark);
    m_message.query = mark < 0 ? QByteArray() : target.mid(mark + 1);
    return Step::Complete;
}

HttpRequestParser::Step HttpRequestParser::parseContentLength()
{
    m_bodyLength = 0;
    QByteArray seen;
    for (const auto &[name, value] : m_message.headers) {
        if (name != "content-length")
            continue;
        if (value.isEmpty() || value.size() > 18)
            return fail(400, "bad Content-Length");
        for (char c : value) {
            if (c < '0' || c > '9')
                return fail(400, "bad Content-Length");
        }
        if (!seen.isNull() && seen != value)
            return fail(400, "conflicting Content-Length headers");
        seen = value;
    }
    if (seen.isNull())
        return Step::Complete;
    const qint64 length = seen.toLongLong();
    if (length > m_limits.maxBodyBytes)
        return fail(413, "the request body is larger than the server accepts");
    m_bodyLength = length;
    return Step::Complete;
}
