#include "im/KXAudioManager.h"

#include "foundation/Log.h"
#include "media/AudioPlayer.h"

#include <QCoreApplication>

KXAudioManager &KXAudioManager::sharedInstance()
{
    static KXAudioManager manager;
    return manager;
}

bool KXAudioManager::isPlay() const
{
    return m_player && m_player->isPlaying();
}

void KXAudioManager::playWithData(const QByteArray &data, Finish finish)
{
    stopPlay();
    // Owned by the application object, so it goes with the event loop it
    // plays on and never outlives it.
    auto *player = new media::AudioPlayer(QCoreApplication::instance());
    m_player = player;
    m_finish = std::move(finish);
    QObject::connect(player, &media::AudioPlayer::finished, player, [this, player] {
        if (m_player != player)
            return;
        Finish done = std::exchange(m_finish, {});
        m_player = nullptr;
        player->deleteLater();
        if (done)
            done();
    });
    QObject::connect(player, &media::AudioPlayer::failed, player, [this, player](const fnd::Error &error) {
        fnd::log::error(QStringLiteral("Error creating player: %1").arg(error.localizedDescription()));
        if (m_player != player)
            return;
        // The block is kept, as for a player that never started; it never runs.
        m_player = nullptr;
        player->deleteLater();
    });
    player->play(data);
}

void KXAudioManager::stopPlay()
{
    if (m_player) {
        m_player->stop();
        m_player->deleteLater();
        m_player = nullptr;
    }
    m_finish = {};
}
