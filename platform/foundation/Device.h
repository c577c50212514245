#pragma once

#include <QSizeF>
#include <QString>

namespace fnd {

// What the application knows about the phone it runs as. The values come
// from a JSON settings file, $KX_DEVICE_FILE or else
// <sandbox>/Library/Preferences/device.json, any key of which may be left out:
//
//   { "systemVersion": "12.4", "model": "iPhone", "screenWidth": 375,
//     "screenHeight": 667, "scale": 2, "identifierForVendor": "…",
//     "advertisingIdentifier": "…", "carrierName": "", "macAddress": "…",
//     "batteryLevel": 0.8, "screenBrightness": 0.5,
//     "freeBytes": 20971520 }
//
// Identifiers the file does not fix are made once and kept in
// <sandbox>/Library/Preferences/device-identity.json, so they stay the same
// across runs. The link-level address defaults to that of the host's first
// network interface that has one.
class Device {
public:
    // A copy of the current values, read on first use. Safe from any thread.
    static Device current();
    // Reads the settings again (after the sandbox or the settings file changed).
    static void reload();
    static QString settingsPath();

    const QString &systemVersion() const { return m_systemVersion; }
    const QString &model() const { return m_model; }
    QSizeF screenSize() const { return m_screenSize; } // points
    double scale() const { return m_scale; }            // pixels per point
    const QString &identifierForVendor() const { return m_identifierForVendor; } // upper-case UUID text
    const QString &advertisingIdentifier() const { return m_advertisingIdentifier; }
    const QString &carrierName() const { return m_carrierName; } // empty: no cellular provider
    const QString &macAddress() const { return m_macAddress; }   // "AA:BB:CC:DD:EE:FF", or empty
    // 0 to 1; -1 when the device does not report it (as a phone without
    // battery monitoring does).
    double batteryLevel() const { return m_batteryLevel; }
    // 0 to 1, fixed by the description; -1 when unknown. A desktop screen has
    // no brightness of its own to set.
    double screenBrightness() const { return m_screenBrightness; }
    // Free bytes of the phone's storage as the description fixes them
    // ("freeBytes"), -1 when it leaves them to the host's volume.
    qint64 freeBytes() const { return m_freeBytes; }

private:
    static Device load();

    QString m_systemVersion;
    QString m_model;
    QSizeF m_screenSize;
    double m_scale = 0;
    QString m_identifierForVendor;
    QString m_advertisingIdentifier;
    QString m_carrierName;
    QString m_macAddress;
    double m_batteryLevel = -1;
    double m_screenBrightness = -1;
    qint64 m_freeBytes = -1;
};

} // namespace fnd
