#pragma once

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "media/MoviePlayer.h"
#include "support/DevServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QUrl>

#include <optional>
#include <vector>

// What the movie tests share: where the clips are, how a frame of the test
// clip tells its number, and a recorder of one player's notifications.
namespace mediatest {

// The clip tools/clipgen writes: 25 frames a second, a grey band whose level
// is 40 + 4 x the frame number over red (left) and blue (right) halves.
inline constexpr double kClipFrameSeconds = 1.0 / 25;
inline constexpr double kClipSeconds = 2.0;
// Ample for a two-second clip under the sanitizers.
inline constexpr int kMovieWaitMs = 30000;

inline QUrl clipAddress(const QString &path)
{
    return QUrl(testsupport::DevServer::shared().baseUrl() + "/files/" + path);
}

inline QString clipFile(const QString &path)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/" + path);
}

// The frame number a picture of the clip shows, read from its band; -1 for
// no picture.
inline int clipFrameNumber(const QImage &frame)
{
    if (frame.isNull())
        return -1;
    const int grey = qRed(frame.pixel(frame.width() / 2, frame.height() / 6));
    return qRound((grey - 40) / 4.0);
}

struct MovieNote {
    QString name;
    QVariantMap userInfo;
    media::LoadState loadState = 0;
    media::PlaybackState playbackState = media::PlaybackState::Stopped;
};

// Every notification one player posts, with the player's states as they
// were when it arrived.
class MovieNotes {
public:
    explicit MovieNotes(media::MoviePlayer *player)
    {
        m_token = fnd::NotificationCenter::defaultCenter().addObserver(
            QString(), QVariant::fromValue(static_cast<QObject *>(player)), fnd::Dispatch::mainQueue(),
            [this, player](const fnd::Notification &n) {
                m_notes.push_back({n.name, n.userInfo, player->loadState(), player->playbackState()});
            });
    }
    ~MovieNotes() { fnd::NotificationCenter::defaultCenter().removeObserver(m_token); }
    MovieNotes(const MovieNotes &) = delete;
    MovieNotes &operator=(const MovieNotes &) = delete;

    int count(const QString &name) const
    {
        int n = 0;
        for (const MovieNote &note : m_notes)
            n += note.name == name;
        return n;
    }
    std::optional<MovieNote> finish() const
    {
        for (const MovieNote &note : m_notes) {
            if (note.name == media::PlaybackDidFinishNotification)
                return note;
        }
        return std::nullopt;
    }
    std::vector<media::LoadState> loadStates() const
    {
        std::vector<media::LoadState> states;
        for (const MovieNote &note : m_notes) {
            if (note.name == media::LoadStateDidChangeNotification)
                states.push_back(note.loadState);
        }
        return states;
    }

private:
    fnd::NotificationCenter::Token m_token;
    std::vector<MovieNote> m_notes;
};

} // namespace mediatest
