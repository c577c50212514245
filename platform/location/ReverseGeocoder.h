#pragma once

#include "location/Location.h"
#include "location/Placemark.h"

#include "foundation/Error.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace loc {

// Turns a position into the place it lies in, from the bundle's table of
// known places ("geocoder.json": {"maximumDistance": metres, "places": [...]},
// each place with "latitude", "longitude" and the Placemark's fields). The
// nearest place within the distance answers; none is an error. Answers are
// queued onto the main thread; a geocoder destroyed or cancelled first
// answers nothing. Main thread only.
class ReverseGeocoder : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(const std::vector<Placemark> &placemarks, const std::optional<fnd::Error> &error)>;

    // The bundle's table.
    explicit ReverseGeocoder(QObject *parent = nullptr);
    // Another table file (tests).
    explicit ReverseGeocoder(const QString &tableFile, QObject *parent = nullptr);
    ~ReverseGeocoder() override;

    // A geocoder answers one request at a time: a new one replaces the last.
    void reverseGeocodeLocation(const Location &location, Completion completion);
    void cancelGeocode();
    bool isGeocoding() const { return m_pending != 0; }

    static inline const QString ResourceName = QStringLiteral("geocoder.json");
    static inline const QString ErrorDomain = QStringLiteral("kCLErrorDomain");
    static constexpr int ErrorNetwork = 2;           // the table cannot be read
    static constexpr int ErrorGeocodeFoundNoResult = 8;
    static constexpr double DefaultMaximumDistance = 50000;

private:
    struct Table {
        std::vector<Placemark> places;
        double maximumDistance = DefaultMaximumDistance;
        std::optional<fnd::Error> error;
    };
    static Table readTable(const QString &file);

    QString m_tableFile;
    quint64 m_pending = 0; // the request that may still answer; 0 for none
    quint64 m_lastRequest = 0;
};

} // namespace loc
