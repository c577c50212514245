#pragma once

#include "location/Location.h"
#include "location/LocationManagerDelegate.h"

#include "foundation/WeakDelegate.h"

#include <QObject>

#include <memory>
#include <optional>

namespace loc {

class LocationProvider;

// Follows the phone's position for one client: asks the user for
// authorization, starts and stops updates, and tells its delegate of new
// fixes (once a move passes the distance filter), failures and changes of
// the authorization, each queued onto the main thread. Made on the main
// thread; it reads the provider that was shared when it was made.
class LocationManager : public QObject {
    Q_OBJECT

public:
    explicit LocationManager(QObject *parent = nullptr);
    explicit LocationManager(std::shared_ptr<LocationProvider> provider, QObject *parent = nullptr);
    ~LocationManager() override;

    // The shared provider's status.
    static AuthorizationStatus authorizationStatus();
    AuthorizationStatus status() const;

    // Not owned; a QObject delegate reads as null once it is destroyed.
    LocationManagerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LocationManagerDelegate *delegate) { m_delegate.set(delegate); }

    // Metres a fix must lie from the last one told; None tells every move.
    double distanceFilter() const { return m_distanceFilter; }
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    // Metres; Best asks for the best the phone has.
    double desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }

    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();
    // A manager that may not locate fails at once; one whose status is not
    // determined yet waits for the answer.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }
    // The fix told last, if any.
    std::optional<Location> location() const { return m_told; }

    static constexpr double DistanceFilterNone = -1;
    static constexpr double AccuracyBest = -1;
    static inline const QString ErrorDomain = QStringLiteral("kCLErrorDomain");
    static constexpr int ErrorDenied = 1;

private:
    friend class LocationProvider;
    void providerStatusChanged(AuthorizationStatus status);
    void providerMoved(const Location &fix);
    void providerFailed(const fnd::Error &error);
    void tellPosition(const Location &fix);
    void tellFailure(const fnd::Error &error);

    std::shared_ptr<LocationProvider> m_provider;
    fnd::WeakDelegate<LocationManagerDelegate> m_delegate;
    double m_distanceFilter = DistanceFilterNone;
    double m_desiredAccuracy = AccuracyBest;
    bool m_updating = false;
    std::optional<Location> m_told;
};

} // namespace loc
