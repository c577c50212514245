#pragma once

#include <QString>

namespace ui {

// The way the phone is held, in the platform's numbers (not the interface's:
// the landscapes are numbered the other way round there).
enum class DeviceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

// The device's orientation. A desktop window has no sensor: the orientation
// changes only when told (the application event "orientation N", or a test
// through set()). Each change posts DidChangeNotification on the default
// notification centre, with the new number under OrientationKey. Main
// thread only.
class DeviceOrientationState {
public:
    static DeviceOrientation current();
    // The same orientation again posts nothing.
    static void set(DeviceOrientation orientation);
    // 0 to 6, or false for anything else.
    static bool fromNumber(int number, DeviceOrientation *orientation);

    static inline const QString DidChangeNotification = QStringLiteral("UIDeviceOrientationDidChangeNotification");
    static inline const QString OrientationKey = QStringLiteral("orientation");
};

} // namespace ui
