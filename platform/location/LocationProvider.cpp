#include "location/LocationProvider.h"

#include "location/LocationManager.h"

#include "foundation/Log.h"

#include <QtGlobal>

#include <cmath>

#include <algorithm>

namespace {

const QString kDenied = QStringLiteral("denied");
const QString kRestricted = QStringLiteral("restricted");
const QString kNotDetermined = QStringLiteral("notDetermined");

std::shared_ptr<loc::LocationProvider> &sharedSlot()
{
    static std::shared_ptr<loc::LocationProvider> provider;
    return provider;
}

} // namespace

namespace loc {

LocationProvider::LocationProvider(AuthorizationStatus status) : m_status(status) {}

std::shared_ptr<LocationProvider> LocationProvider::shared()
{
    std::shared_ptr<LocationProvider> &slot = sharedSlot();
    if (!slot)
        slot = fromEnvironmentValue(qEnvironmentVariable(qPrintable(EnvironmentVariable)));
    return slot;
}

void LocationProvider::setShared(std::shared_ptr<LocationProvider> provider)
{
    sharedSlot() = std::move(provider);
}

std::shared_ptr<LocationProvider> LocationProvider::fromEnvironmentValue(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty() || text == kDenied)
        return std::make_shared<LocationProvider>(AuthorizationStatus::Denied);
    if (text == kRestricted)
        return std::make_shared<LocationProvider>(AuthorizationStatus::Restricted);
    if (text == kNotDetermined)
        return std::make_shared<LocationProvider>(AuthorizationStatus::NotDetermined);
    const QStringList parts = text.split(QLatin1Char(','));
    bool latOk = false;
    bool lonOk = false;
    const double lat = parts.size() == 2 ? parts[0].trimmed().toDouble(&latOk) : 0;
    const double lon = parts.size() == 2 ? parts[1].trimmed().toDouble(&lonOk) : 0;
    if (!latOk || !lonOk || std::abs(lat) > 90 || std::abs(lon) > 180) {
        fnd::log::warn(QStringLiteral("%1=\"%2\" is neither \"lat,lon\" nor a status: location denied")
                              .arg(EnvironmentVariable, text));
        return std::make_shared<LocationProvider>(AuthorizationStatus::Denied);
    }
    auto provider = std::make_shared<LocationProvider>(AuthorizationStatus::NotDetermined);
    provider->setGrantsRequests(true);
    provider->setPosition(lat, lon);
    return provider;
}

void LocationProvider::setAuthorizationStatus(AuthorizationStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    for (const QPointer<LocationManager> &manager : managers())
        if (manager)
            manager->providerStatusChanged(status);
}

void LocationProvider::setPosition(double latitude, double longitude, double accuracy)
{
    Location fix;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.horizontalAccuracy = accuracy;
    fix.timestamp = QDateTime::currentDateTimeUtc();
    m_position = fix;
    for (const QPointer<LocationManager> &manager : managers())
        if (manager)
            manager->providerMoved(fix);
}

void LocationProvider::failUpdates(const fnd::Error &error)
{
    for (const QPointer<LocationManager> &manager : managers())
        if (manager)
            manager->providerFailed(error);
}

void LocationProvider::request(const QString &kind)
{
    m_requests << kind;
    if (m_status != AuthorizationStatus::NotDetermined || !m_grantsRequests)
        return;
    setAuthorizationStatus(kind == AlwaysRequest ? AuthorizationStatus::AuthorizedAlways
                                                 : AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationProvider::attach(LocationManager *manager)
{
    managers();
    m_managers.emplace_back(manager);
}

std::vector<QPointer<LocationManager>> LocationProvider::managers()
{
    m_managers.erase(std::remove_if(m_managers.begin(), m_managers.end(),
                                    [](const QPointer<LocationManager> &m) { return m.isNull(); }),
                     m_managers.end());
    return m_managers;
}

} // namespace loc
