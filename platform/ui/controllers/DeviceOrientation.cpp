#include "ui/controllers/DeviceOrientation.h"

#include "foundation/NotificationCenter.h"

#include <QVariantMap>

namespace ui {

namespace {

// The phone starts upright.
DeviceOrientation g_orientation = DeviceOrientation::Portrait;

} // namespace

DeviceOrientation DeviceOrientationState::current()
{
    return g_orientation;
}

void DeviceOrientationState::set(DeviceOrientation orientation)
{
    if (orientation == g_orientation)
        return;
    g_orientation = orientation;
    fnd::NotificationCenter::defaultCenter().post(DidChangeNotification, QVariant(),
                                                  QVariantMap{{OrientationKey, int(orientation)}});
}

bool DeviceOrientationState::fromNumber(int number, DeviceOrientation *orientation)
{
    if (number < int(DeviceOrientation::Unknown) || number > int(DeviceOrientation::FaceDown))
        return false;
    *orientation = DeviceOrientation(number);
    return true;
}

} // namespace ui
