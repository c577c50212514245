#include "LiveStream.h"

#include "State.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

constexpr int kPacketSize = 188;
constexpr char kSyncByte = 0x47;
constexpr qint64 kClockHz = 90000;
constexpr qint64 kWrap = qint64(1) << 33;
const QString kKeyPrefix = QStringLiteral("live.stream.");
const QByteArray kPlaylistType = "application/vnd.apple.mpegurl";
const QByteArray kSegmentType = "video/mp2t";

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Room ids are numbers; anything else is no room (and keeps no state).
bool isRoomId(const QString &room)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,12}$"));
    return digits.match(room).hasMatch();
}

bool startsOff(const QString &room)
{
    return room == QLatin1String("9003") || room == QLatin1String("9004") || room == QLatin1String("9005");
}

// A PES time stamp: 33 bits over five bytes with marker bits, its prefix
// nibble kept.
qint64 readStamp(const uchar *p)
{
    return (qint64(p[0] >> 1) & 0x07) << 30 | qint64(p[1]) << 22 | (qint64(p[2]) >> 1) << 15 | qint64(p[3]) << 7
           | qint64(p[4]) >> 1;
}

void writeStamp(uchar *p, qint64 value)
{
    value &= kWrap - 1;
    p[0] = uchar((p[0] & 0xf0) | ((value >> 29) & 0x0e) | 0x01);
    p[1] = uchar(value >> 22);
    p[2] = uchar(((value >> 14) & 0xfe) | 0x01);
    p[3] = uchar(value >> 7);
    p[4] = uchar(((value << 1) & 0xfe) | 0x01);
}

// The PCR of an adaptation field: its 33-bit base at 90 kHz (the 9-bit
// extension is left alone).
void shiftPcr(uchar *p, qint64 ticks)
{
    qint64 base = qint64(p[0]) << 25 | qint64(p[1]) << 17 | qint64(p[2]) << 9 | qint64(p[3]) << 1 | p[4] >> 7;
    base = (base + ticks) & (kWrap - 1);
    p[0] = uchar(base >> 25);
    p[1] = uchar(base >> 17);
    p[2] = uchar(base >> 9);
    p[3] = uchar(base >> 1);
    p[4] = uchar((p[4] & 0x7f) | ((base & 1) << 7));
}

void shiftPes(uchar *pes, int length, qint64 ticks)
{
    // 00 00 01, stream id, length (2), flags (2), header length, stamps.
    if (length < 19 || pes[0] != 0 || pes[1] != 0 || pes[2] != 1)
        return;
    const uchar id = pes[3];
    const bool media = (id >= 0xc0 && id <= 0xef) || id == 0xbd;
    if (!media || (pes[6] & 0xc0) != 0x80)
        return;
    const int flags = pes[7] >> 6;
    if (flags & 0x2)
        writeStamp(pes + 9, readStamp(pes + 9) + ticks);
    if (flags == 0x3)
        writeStamp(pes + 14, readStamp(pes + 14) + ticks);
}

void shiftPacket(uchar *packet, qint64 ticks)
{
    const bool unitStart = packet[1] & 0x40;
    const int pid = (packet[1] & 0x1f) << 8 | packet[2];
    const int control = (packet[3] >> 4) & 0x3;
    int payload = 4;
    if (control & 0x2) {
        const int fieldLength = packet[4];
        if (fieldLength > 0 && fieldLength >= 7 && (packet[5] & 0x10))
            shiftPcr(packet + 6, ticks);
        payload = 5 + fieldLength;
    }
    // PAT (0) and the other tables carry no time; their payloads never start
    // with the PES prefix anyway, but stay untouched.
    if (!(control & 0x1) || !unitStart || pid == 0 || pid == 0x1fff || payload >= kPacketSize)
        return;
    shiftPes(packet + payload, kPacketSize - payload, ticks);
}

} // namespace

LiveStream::LiveStream(State &state, QString filesFolder) : m_state(state), m_filesFolder(std::move(filesFolder))
{
}

void LiveStream::shiftTimestamps(QByteArray &ts, qint64 ticks)
{
    auto *bytes = reinterpret_cast<uchar *>(ts.data());
    for (qsizetype at = 0; at + kPacketSize <= ts.size(); at += kPacketSize) {
        if (char(bytes[at]) == kSyncByte)
            shiftPacket(bytes + at, ticks);
    }
}

LiveStream::Room LiveStream::room(const QString &id)
{
    const QVariantMap kept = m_state.value(kKeyPrefix + id).toMap();
    Room room;
    if (kept.isEmpty()) {
        room.mode = startsOff(id) ? Mode::Off : Mode::On;
        room.onSince = monotonicMs();
        store(id, room);
        return room;
    }
    room.mode = Mode(kept.value("mode").toInt());
    room.onSince = kept.value("onSince").toLongLong();
    room.frozenSequence = kept.value("frozen").toLongLong();
    return room;
}

void LiveStream::store(const QString &id, const Room &room)
{
    m_state.setValue(kKeyPrefix + id, QVariantMap{{"mode", int(room.mode)},
                                                  {"onSince", room.onSince},
                                                  {"frozen", room.frozenSequence}});
}

qint64 LiveStream::sequenceOf(const Room &room) const
{
    if (room.mode != Mode::On)
        return room.frozenSequence;
    return std::max<qint64>(0, monotonicMs() - room.onSince) / (SegmentSeconds * 1000);
}

Reply LiveStream::playlist(const QString &id)
{
    if (!isRoomId(id))
        return Reply::httpError(404, QStringLiteral("no such room"));
    const Room current = room(id);
    if (current.mode == Mode::Off)
        return Reply::httpError(404, QStringLiteral("the room is not broadcasting"));
    const qint64 first = sequenceOf(current);
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + QByteArray::number(SegmentSeconds)
                      + "\n#EXT-X-MEDIA-SEQUENCE:" + QByteArray::number(first) + "\n";
    for (qint64 n = first; n < first + WindowSize; ++n)
        text += "#EXTINF:" + QByteArray::number(SegmentSeconds) + ".000,\n" + QByteArray::number(n) + ".ts\n";
    Reply reply;
    reply.contentType = kPlaylistType;
    reply.addHeader("Cache-Control", "no-cache");
    reply.body = text;
    return reply;
}

Reply LiveStream::segment(const QString &id, const QString &name)
{
    static const QRegularExpression number(QStringLiteral("^(\\d{1,12})\\.ts$"));
    const QRegularExpressionMatch match = number.match(name);
    if (!match.hasMatch() || !isRoomId(id))
        return Reply::httpError(404, QStringLiteral("no such segment"));
    if (room(id).mode == Mode::Off)
        return Reply::httpError(404, QStringLiteral("the room is not broadcasting"));
    const qint64 n = match.captured(1).toLongLong();
    QFile file(QDir(m_filesFolder).filePath(QStringLiteral("live/base%1.ts").arg(n % BaseCount)));
    if (!file.open(QIODevice::ReadOnly))
        return Reply::httpError(404, QStringLiteral("the live segments are missing"));
    Reply reply;
    reply.contentType = kSegmentType;
    reply.body = file.readAll();
    shiftTimestamps(reply.body, (n / BaseCount) * BaseCount * SegmentSeconds * kClockHz);
    return reply;
}

Reply LiveStream::control(const QString &id, const QString &mode)
{
    if (!isRoomId(id) || (mode != "on" && mode != "stall" && mode != "off"))
        return Reply::httpError(400, QStringLiteral("live needs the fields room and state (on, stall or off)"));
    Room current = room(id);
    const qint64 sequence = sequenceOf(current);
    if (mode == "on") {
        // Going on again continues from where the window stopped.
        if (current.mode != Mode::On)
            current.onSince = monotonicMs() - sequence * SegmentSeconds * 1000;
        current.mode = Mode::On;
    } else {
        current.frozenSequence = sequence;
        current.mode = mode == "stall" ? Mode::Stall : Mode::Off;
    }
    store(id, current);
    return Reply::envelope(QJsonObject{{"room", id}, {"state", mode}, {"sequence", sequence}});
}
