#include "location/Location.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kEarthRadius = 6371008.8; // metres, mean

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

} // namespace

double loc::Location::distanceFrom(const Location &other) const
{
    const double dLat = radians(other.latitude - latitude);
    const double dLon = radians(other.longitude - longitude);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2)
                     + std::cos(radians(latitude)) * std::cos(radians(other.latitude)) * std::sin(dLon / 2)
                           * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}
