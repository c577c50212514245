/*
 * Keeps one volume per category in a single static state and posts a notification for each
 * accepted write, even one that leaves the value unchanged.
 */
#include "media/AudioVolume.h"

#include "foundation/NotificationCenter.h"

#include <QVariantMap>

#include <algorithm>
#include <array>

namespace media::AudioVolume {

namespace {

// The array is indexed by the Category value, so a further category needs a further element.
struct AudioVolumeState {
    std::array<float, 2> volumes{1.0f, 1.0f};
    bool refused = false;
};

AudioVolumeState &audioVolumeState()
{
    static AudioVolumeState state;
    return state;
}

} // namespace

QString categoryName(Category category)
{
    return category == Category::Ringtone ? QStringLiteral("Ringtone") : QStringLiteral("Audio/Video");
}

bool volume(Category category, float *out)
{
    const AudioVolumeState &state = audioVolumeState();
    // On failure the caller's variable is left untouched.
    if (state.refused || !out)
        return false;
    *out = state.volumes[size_t(category)];
    return true;
}

bool setVolume(Category category, float value, const QString &reason)
{
    AudioVolumeState &state = audioVolumeState();
    if (state.refused)
        return false;
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // Stored before posting, so an observer that calls volume() finds the new value. A request for
    // 1.5 is both stored and posted as 1.0.
    state.volumes[size_t(category)] = clamped;
    fnd::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(kAudioVolumeDidChangeNotification), QVariant(),
        QVariantMap{{kAudioVolumeKey, double(clamped)},
                    {kAudioVolumeReasonKey, reason},
                    {kAudioVolumeCategoryKey, categoryName(category)}});
    return true;
}

void setRefusedForTests(bool refused) { audioVolumeState().refused = refused; }

void resetForTests() { audioVolumeState() = AudioVolumeState(); }

} // namespace media::AudioVolume
