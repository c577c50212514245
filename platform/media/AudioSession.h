#pragma once

#include <functional>
#include <optional>

namespace media {

// The application's one audio session: what it does with sound (its
// category), where playback goes, whether it is active, and the user's
// permission to record. Main thread only.
class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };
    enum class PortOverride { None, Speaker };

    static AudioSession &sharedInstance();

    bool setCategory(Category category);
    Category category() const { return m_category; }
    bool overrideOutputAudioPort(PortOverride port);
    PortOverride portOverride() const { return m_port; }
    bool setActive(bool active);
    bool isActive() const { return m_active; }

    // Asks whether the microphone may be used. The answer comes later, on
    // the main thread, never within the call. Refused when the environment
    // says KX_MIC=denied or a test said so; granted otherwise.
    void requestRecordPermission(std::function<void(bool granted)> response);
    // Tests: force the answer (true, false) or go back to the environment's.
    static void setRecordPermissionForTesting(std::optional<bool> granted);

private:
    AudioSession() = default;

    Category m_category = Category::SoloAmbient;
    PortOverride m_port = PortOverride::None;
    bool m_active = false;
};

} // namespace media
