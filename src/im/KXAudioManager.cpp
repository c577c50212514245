/*
 * Records voice to AAC files and plays audio from memory, with one audio session set up when the
 * shared instance is first used. A recording runs through initRecord(), startRecord() and
 * stopRecordWithBlock(); each needs the recorder made by the first. Playback has one current
 * player and one finish block, and a new playback replaces both.
 */
#include "im/KXAudioManager.h"

#include "core/kxstring.h"

#include "foundation/Log.h"
#include "foundation/Sandbox.h"
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>

namespace {

const QString kRecordFileFormat = QStringLiteral("%1/%2.aac");
constexpr int kRecordRate = 44100;
constexpr int kRecordChannels = 1;
constexpr int kRecordBitDepth = 16;
constexpr int kRecordQualityHigh = 96;
constexpr float kLevelFloorDb = -80;

} // namespace

KXAudioManager &KXAudioManager::sharedInstance()
{
    static KXAudioManager manager;
    return manager;
}

KXAudioManager::KXAudioManager()
{
    activeAudioSession();
}

KXAudioManager::~KXAudioManager() = default;

void KXAudioManager::activeAudioSession()
{
    session = &media::AudioSession::sharedInstance();
    // A refusal leaves the session as it was; recording and playback go on.
    session->setCategory(media::AudioSession::Category::PlayAndRecord);
    session->overrideOutputAudioPort(media::AudioSession::PortOverride::Speaker);
    session->setActive(true);
}

bool KXAudioManager::initRecord()
{
    media::AudioRecorder::Settings settings;
    settings.format = media::AudioRecorder::Format::Aac;
    settings.sampleRate = kRecordRate;
    settings.channels = kRecordChannels;
    settings.bitDepth = kRecordBitDepth;
    settings.quality = kRecordQualityHigh;
    const QString documents = fnd::Sandbox::documents();
    QDir().mkpath(documents);
    // A fresh uuid names each recording, so preparing the next one does not overwrite the last
    // file. The path stays in recordUrlKey for the stop block.
    recordUrlKey = kRecordFileFormat.arg(documents, kxstring::uuid());
    recorder = std::make_unique<media::AudioRecorder>(recordUrlKey, settings);
    recorder->setMeteringEnabled(true);
    return recorder->prepareToRecord();
}

bool KXAudioManager::startRecord()
{
    return recorder && recorder->record();
}

bool KXAudioManager::isRecordind() const
{
    return recorder && recorder->isRecording();
}

void KXAudioManager::stopRecordWithBlock(const RecordDone &block)
{
    // The time is taken before stop(), while the recording is still current. Without a recorder
    // the block still runs, with 0 seconds.
    const double elapsed = recorder ? recorder->currentTime() : 0;
    if (recorder)
        recorder->stop();
    if (block)
        block(recordUrlKey, qint64(std::round(elapsed)));
}

qint64 KXAudioManager::recordTime() const
{
    // Adding 0.5 before truncating rounds to whole seconds: 2.4 gives 2 and 2.5 gives 3.
    return qint64((recorder ? recorder->currentTime() : 0) + 0.5);
}

// Despite the name, the result comes from the average power of channel 0, mapped from -80..0 dB to
// 0..1. For example, -20 dB gives (-20 + 80) / 80 = 0.75. Without a recorder the starting value
// -160 lies below the floor and gives 0.
double KXAudioManager::peakPowerMeter()
{
    float average = -160;
    if (recorder) {
        recorder->updateMeters();
        average = recorder->averagePowerForChannel(0);
    }
    mDb = kLevelFloorDb;
    double level = 0;
    if (average > 0)
        level = 1;
    else if (average >= mDb)
        level = (average - mDb) / -mDb;
    fnd::log::info(QString::asprintf("currentDb %f", double(average)));
    return level;
}

bool KXAudioManager::isPlay() const
{
    return m_player && m_player->isPlaying();
}

void KXAudioManager::playWithData(const QByteArray &data, Finish finish)
{
    // Drops the previous player along with its finish block, which then never runs.
    stopPlay();
    // Owned by the application object, so it goes with the event loop it
    // plays on and never outlives it.
    auto *player = new media::AudioPlayer(QCoreApplication::instance());
    // Player and block are in place before play(), so a signal sent during that call already finds
    // them.
    m_player = player;
    m_finish = std::move(finish);
    QObject::connect(player, &media::AudioPlayer::finished, player, [this, player] {
        // A late signal from a replaced player must not end the current playback; stopPlay() has
        // already scheduled the old one for deletion.
        if (m_player != player)
            return;
        // The block is moved out and the player cleared before it runs, so it can start the next
        // playback without that one's state being wiped afterwards.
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
    // Runs even without a player, which also clears a block left over from a failed playback.
    m_finish = {};
}
