#pragma once

#include <QString>

namespace media {

// The device's audio controller as code that looks it up by name sees it:
// registered with fnd::ClassRegistry as "SystemAudioController" by
// registerClass(), and working on AudioVolume's categories by their names.
class SystemAudioController {
public:
    virtual ~SystemAudioController() = default;

    // False for a category name it does not know or when the device refuses.
    bool getVolume(float *out, const QString &categoryName) const;
    bool setVolume(float value, const QString &categoryName);

    // Harmless twice.
    static void registerClass();
};

} // namespace media
