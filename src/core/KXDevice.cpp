#include "core/KXDevice.h"

#include "foundation/Bundle.h"
#include "foundation/Device.h"
#include "foundation/Log.h"

#include <QVariantMap>

namespace {

// The bundle keeps its information list parsed, and reads it again when the
// bundle or the file changes (tests point at their own).
QString bundleInfo(const QString &key)
{
    fnd::Error error;
    const std::optional<QVariantMap> info = fnd::Bundle::info(&error);
    if (!info) {
        fnd::log::error(QStringLiteral("Info.plist: %1").arg(error.localizedDescription()));
        return {};
    }
    const QVariant value = info->value(key);
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QString KXDevice::osVersion() { return fnd::Device::current().systemVersion(); }
QString KXDevice::appVersion() { return bundleInfo(QStringLiteral("CFBundleShortVersionString")); }
QString KXDevice::appBuild() { return bundleInfo(QStringLiteral("CFBundleVersion")); }
QString KXDevice::appIdentifier() { return bundleInfo(QStringLiteral("CFBundleIdentifier")); }
QString KXDevice::deviceModel() { return fnd::Device::current().model(); }
QString KXDevice::deviceUUID() { return fnd::Device::current().identifierForVendor(); }

bool KXDevice::isDevicePhone()
{
    const QString model = deviceModel();
    return model.contains(QLatin1String("iPhone"), Qt::CaseInsensitive)
           || model.contains(QLatin1String("iPod"), Qt::CaseInsensitive)
           || model.contains(QLatin1String("iTouch"), Qt::CaseInsensitive);
}

bool KXDevice::isDevicePad() { return deviceModel().contains(QLatin1String("iPad"), Qt::CaseInsensitive); }

bool KXDevice::isScreenSize(double width, double height)
{
    const fnd::Device device = fnd::Device::current();
    if (device.screenSize().isEmpty() || device.scale() <= 0)
        return false;
    const double w = device.screenSize().width() * device.scale();
    const double h = device.screenSize().height() * device.scale();
    return (w == width && h == height) || (w == height && h == width);
}

bool KXDevice::isPhone35() { return isScreenSize(320, 480); }
bool KXDevice::isPhoneRetina35() { return isScreenSize(640, 960); }
bool KXDevice::isPhoneRetina40() { return isScreenSize(640, 1136); }
bool KXDevice::isPhoneRetina47() { return isScreenSize(750, 1334); }
bool KXDevice::isPhoneRetina55() { return isScreenSize(1242, 2208); }
bool KXDevice::isPad() { return isScreenSize(768, 1024); }
bool KXDevice::isPadRetina() { return isScreenSize(1536, 2048); }
