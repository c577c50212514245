#pragma once

#include "location/Location.h"

#include "foundation/Error.h"

#include <vector>

namespace loc {

class LocationManager;

// What a location manager tells its delegate. Every message is optional: a
// delegate derives from the protocol and from the interfaces of the
// messages it answers. All arrive on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
};

// New fixes, the newest last.
class LocationDidUpdateLocations {
public:
    virtual ~LocationDidUpdateLocations() = default;
    virtual void locationManagerDidUpdateLocations(LocationManager &manager, const std::vector<Location> &locations) = 0;
};

// The older form of the same news, with the fix before it (a zero fix at
// first); sent only to a delegate that does not answer the newer one.
class LocationDidUpdateToLocation {
public:
    virtual ~LocationDidUpdateToLocation() = default;
    virtual void locationManagerDidUpdateToLocationFromLocation(LocationManager &manager, const Location &newLocation,
                                                               const Location &oldLocation) = 0;
};

class LocationDidFailWithError {
public:
    virtual ~LocationDidFailWithError() = default;
    virtual void locationManagerDidFailWithError(LocationManager &manager, const fnd::Error &error) = 0;
};

class LocationDidChangeAuthorizationStatus {
public:
    virtual ~LocationDidChangeAuthorizationStatus() = default;
    virtual void locationManagerDidChangeAuthorizationStatus(LocationManager &manager, AuthorizationStatus status) = 0;
};

} // namespace loc
