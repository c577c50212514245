#pragma once

#include "Reply.h"

#include <QString>

class State;

// The live rooms' HLS streams, made from six two-second MPEG-TS segments
// (files/live/base0.ts ... base5.ts) played round and round:
//   GET /live/<room>/index.m3u8   a sliding window of three segments, its
//                                 media sequence the two-second steps since
//                                 the room went on; no end, it is live
//   GET /live/<room>/<n>.ts       base n mod 6, its PTS, DTS and PCR moved on
//                                 by (n div 6) x 12 s, so time only rises
//   /__admin/live room, state     "on", "stall" (the window stops moving) or
//                                 "off" (404 for the room's stream)
// A room goes on when its stream is first asked for; 9003 to 9005 start off
// (their streams fail). reset() of the state puts every room back.
class LiveStream {
public:
    LiveStream(State &state, QString filesFolder);

    Reply playlist(const QString &room);
    Reply segment(const QString &room, const QString &name);
    Reply control(const QString &room, const QString &mode);

    static constexpr int SegmentSeconds = 2;
    static constexpr int BaseCount = 6;
    static constexpr int WindowSize = 3;

    // Moves every PTS, DTS and PCR of the MPEG-TS packets in `ts` on by
    // `ticks` of the 90 kHz clock; packets it cannot read pass unchanged.
    static void shiftTimestamps(QByteArray &ts, qint64 ticks);

private:
    enum class Mode { On, Stall, Off };
    struct Room {
        Mode mode = Mode::On;
        qint64 onSince = 0; // monotonic ms
        qint64 frozenSequence = 0;
    };
    Room room(const QString &id);
    void store(const QString &id, const Room &room);
    qint64 sequenceOf(const Room &room) const;

    State &m_state;
    QString m_filesFolder;
};
