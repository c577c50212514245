#pragma once

#include <QString>

class JYSystemVolumeController;

// What a volume controller's observer hears: the new volume, whether the
// application asked for the change, and the category's name.
class JYSystemVolumeControllerObserving {
public:
    virtual ~JYSystemVolumeControllerObserving() = default;
    virtual void systemVolumeControllerDidChangeVolume(JYSystemVolumeController &controller, float volume,
                                                       bool isExplictChange, const QString &audioCategory) = 0;
};
