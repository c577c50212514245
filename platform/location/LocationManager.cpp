#include "location/LocationManager.h"

#include "location/LocationProvider.h"

#include "foundation/Dispatch.h"

#include <QPointer>

namespace {

const QString kDeniedText = QStringLiteral("The user did not allow the application to use the location.");

} // namespace

namespace loc {

LocationManager::LocationManager(QObject *parent) : LocationManager(LocationProvider::shared(), parent) {}

LocationManager::LocationManager(std::shared_ptr<LocationProvider> provider, QObject *parent)
    : QObject(parent), m_provider(provider ? std::move(provider) : LocationProvider::shared())
{
    m_provider->attach(this);
}

LocationManager::~LocationManager() = default;

AuthorizationStatus LocationManager::authorizationStatus()
{
    return LocationProvider::shared()->authorizationStatus();
}

AuthorizationStatus LocationManager::status() const { return m_provider->authorizationStatus(); }

void LocationManager::requestWhenInUseAuthorization() { m_provider->request(LocationProvider::WhenInUseRequest); }

void LocationManager::requestAlwaysAuthorization() { m_provider->request(LocationProvider::AlwaysRequest); }

void LocationManager::startUpdatingLocation()
{
    if (m_updating)
        return;
    m_updating = true;
    const AuthorizationStatus now = status();
    if (now == AuthorizationStatus::Denied || now == AuthorizationStatus::Restricted)
        tellFailure(fnd::Error(ErrorDomain, ErrorDenied, kDeniedText));
    else if (isAuthorized(now) && m_provider->position())
        tellPosition(*m_provider->position());
}

void LocationManager::stopUpdatingLocation() { m_updating = false; }

void LocationManager::providerStatusChanged(AuthorizationStatus status)
{
    const QPointer<LocationManager> self(this);
    fnd::Dispatch::main(
        [self, status] {
            if (!self)
                return;
            if (auto *answer = dynamic_cast<LocationDidChangeAuthorizationStatus *>(self->delegate()))
                answer->locationManagerDidChangeAuthorizationStatus(*self, status);
        },
        this);
    // Updates asked for before the answer begin once it allows them.
    if (m_updating && isAuthorized(status) && m_provider->position() && !m_told)
        tellPosition(*m_provider->position());
}

void LocationManager::providerMoved(const Location &fix)
{
    if (!m_updating || !isAuthorized(status()))
        return;
    if (m_told && m_distanceFilter > 0 && fix.distanceFrom(*m_told) < m_distanceFilter)
        return;
    tellPosition(fix);
}

void LocationManager::providerFailed(const fnd::Error &error)
{
    if (m_updating)
        tellFailure(error);
}

void LocationManager::tellPosition(const Location &fix)
{
    const Location before = m_told.value_or(Location());
    m_told = fix;
    const QPointer<LocationManager> self(this);
    fnd::Dispatch::main(
        [self, fix, before] {
            // A stop before the turn came tells nothing.
            if (!self || !self->m_updating)
                return;
            LocationManagerDelegate *delegate = self->delegate();
            if (auto *answer = dynamic_cast<LocationDidUpdateLocations *>(delegate))
                answer->locationManagerDidUpdateLocations(*self, {fix});
            else if (auto *older = dynamic_cast<LocationDidUpdateToLocation *>(delegate))
                older->locationManagerDidUpdateToLocationFromLocation(*self, fix, before);
        },
        this);
}

void LocationManager::tellFailure(const fnd::Error &error)
{
    const QPointer<LocationManager> self(this);
    fnd::Dispatch::main(
        [self, error] {
            if (!self)
                return;
            if (auto *answer = dynamic_cast<LocationDidFailWithError *>(self->delegate()))
                answer->locationManagerDidFailWithError(*self, error);
        },
        this);
}

} // namespace loc
