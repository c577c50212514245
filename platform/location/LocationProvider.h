#pragma once

#include "location/Location.h"

#include "foundation/Error.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace loc {

class LocationManager;

// Where the phone's position and the user's answer come from: one per
// process, shared by every manager made after it was set. A run reads it
// from KX_LOCATION ("lat,lon" grants whichever authorization is asked and
// answers that position; "denied", "restricted" or "notDetermined" keep
// that status and answer no request; unset is "denied"); tests script one.
// Main thread only.
class LocationProvider {
public:
    explicit LocationProvider(AuthorizationStatus status = AuthorizationStatus::NotDetermined);

    // Made from KX_LOCATION on first use.
    static std::shared_ptr<LocationProvider> shared();
    // Managers made afterwards use this one; null reads KX_LOCATION again.
    static void setShared(std::shared_ptr<LocationProvider> provider);
    // The provider an environment value describes (see above); anything
    // else is logged and read as "denied".
    static std::shared_ptr<LocationProvider> fromEnvironmentValue(const QString &value);

    AuthorizationStatus authorizationStatus() const { return m_status; }
    // Every manager hears the change; the same status again tells nobody.
    void setAuthorizationStatus(AuthorizationStatus status);
    // Whether a request while the status is not determined is granted (the
    // status then becomes what was asked) or left unanswered.
    bool grantsRequests() const { return m_grantsRequests; }
    void setGrantsRequests(bool grants) { m_grantsRequests = grants; }

    std::optional<Location> position() const { return m_position; }
    // The phone is now here: every updating, authorized manager hears it
    // once the move passes its distance filter.
    void setPosition(double latitude, double longitude, double accuracy = 5);
    // Every updating manager hears the failure.
    void failUpdates(const fnd::Error &error);

    // The requests managers made, in order: "whenInUse" or "always".
    const QStringList &requests() const { return m_requests; }
    void request(const QString &kind);

    static inline const QString EnvironmentVariable = QStringLiteral("KX_LOCATION");
    static inline const QString WhenInUseRequest = QStringLiteral("whenInUse");
    static inline const QString AlwaysRequest = QStringLiteral("always");

private:
    friend class LocationManager;
    void attach(LocationManager *manager);
    std::vector<QPointer<LocationManager>> managers();

    AuthorizationStatus m_status;
    bool m_grantsRequests = false;
    std::optional<Location> m_position;
    QStringList m_requests;
    std::vector<QPointer<LocationManager>> m_managers;
};

} // namespace loc
