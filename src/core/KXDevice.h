#pragma once

#include <QString>

// What the request envelopes and user agents say about the phone and the
// application: system version, application version and build, model and
// identifiers, and which screen size the phone has.
class KXDevice {
public:
    static QString osVersion();
    // "CFBundleShortVersionString" of the bundle's Info.plist, as written.
    static QString appVersion();
    // "CFBundleVersion", as written.
    static QString appBuild();

    // ---- further operations (reachable from downloaded scripts) ---------------
    static QString appIdentifier();   // "CFBundleIdentifier"
    static QString deviceModel();
    static QString deviceUUID();      // the identifier for the vendor
    static bool isDevicePhone();
    static bool isDevicePad();
    // Whether the screen measures exactly width x height pixels, either way round.
    static bool isScreenSize(double width, double height);
    static bool isPhone35();
    static bool isPhoneRetina35();
    static bool isPhoneRetina40();
    static bool isPhoneRetina47();
    static bool isPhoneRetina55();
    static bool isPad();
    static bool isPadRetina();
};
