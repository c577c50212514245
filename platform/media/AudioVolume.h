#pragma once

#include <QString>

namespace media {

// The process's sound volume per category, 0 to 1, as the phone keeps one for
// ringtones and one for audio and video. The audio-video volume is what every
// movie's sound output plays at. A change is posted on the default centre,
// on the main thread, as kAudioVolumeDidChangeNotification with the volume,
// its reason and the category in the user information. Main thread only.
namespace AudioVolume {

enum class Category { Ringtone, AudioVideo };

inline constexpr const char *kAudioVolumeDidChangeNotification = "AudioVolumeDidChangeNotification";
inline constexpr const char *kAudioVolumeKey = "AudioVolume";
inline constexpr const char *kAudioVolumeReasonKey = "AudioVolumeChangeReason";
inline constexpr const char *kAudioVolumeCategoryKey = "AudioVolumeCategory";
// The reason of a change the application asked for; anything else came from
// the device (its buttons, another program).
inline constexpr const char *kAudioVolumeExplicitReason = "ExplicitVolumeChange";

// "Ringtone" and "Audio/Video", the names the notification carries.
QString categoryName(Category category);

// Nothing when the device refuses (see setRefusedForTests).
bool volume(Category category, float *out);
// Clamps to 0..1; posts the change with `reason` when it took.
bool setVolume(Category category, float value, const QString &reason = kAudioVolumeExplicitReason);

// Makes every read and write fail, as a device that denies volume control.
void setRefusedForTests(bool refused);
// Back to full volume in both categories, not refused.
void resetForTests();

} // namespace AudioVolume

} // namespace media
