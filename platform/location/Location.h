#pragma once

#include <QDateTime>

namespace loc {

// One position fix: degrees, metres of horizontal accuracy (negative when
// unknown) and when it was taken.
struct Location {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = -1;
    QDateTime timestamp;

    // Great-circle distance in metres.
    double distanceFrom(const Location &other) const;
};

// What the user allowed the application, as the phone numbers it.
enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

inline bool isAuthorized(AuthorizationStatus status)
{
    return status == AuthorizationStatus::AuthorizedAlways || status == AuthorizationStatus::AuthorizedWhenInUse;
}

} // namespace loc
