#pragma once

#include "location/Location.h"

#include <QString>
#include <QStringList>

namespace loc {

// What reverse geocoding says of a place; any field may be empty.
struct Placemark {
    Location location;
    QString name;
    QString thoroughfare;
    QString subAdministrativeArea;
    QString locality; // the city
    QString administrativeArea;
    QString country;
    QStringList formattedAddressLines;
};

} // namespace loc
