#pragma once

#include <QMap>
#include <QString>

namespace media {

// Integer options handed to the player and to libavformat by name, on top of
// the defaults ("timeout" in microseconds is a format option the network
// protocols read). An empty set is the defaults.
class MoviePlayerOptions {
public:
    static MoviePlayerOptions defaultOptions();

    void setPlayerOptionIntValue(const QString &name, qint64 value) { m_player.insert(name, value); }
    void setFormatOptionIntValue(const QString &name, qint64 value) { m_format.insert(name, value); }

    const QMap<QString, qint64> &playerOptions() const { return m_player; }
    const QMap<QString, qint64> &formatOptions() const { return m_format; }

private:
    QMap<QString, qint64> m_player;
    QMap<QString, qint64> m_format;
};

} // namespace media
