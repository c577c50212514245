#include "location/ReverseGeocoder.h"

#include "foundation/Bundle.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cmath>
#include <limits>

namespace {

QStringList textsOf(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &line : value.toArray())
        if (line.isString())
            texts << line.toString();
    return texts;
}

} // namespace

namespace loc {

ReverseGeocoder::ReverseGeocoder(QObject *parent) : ReverseGeocoder(fnd::Bundle::resource(ResourceName), parent) {}

ReverseGeocoder::ReverseGeocoder(const QString &tableFile, QObject *parent) : QObject(parent), m_tableFile(tableFile) {}

ReverseGeocoder::~ReverseGeocoder() = default;

ReverseGeocoder::Table ReverseGeocoder::readTable(const QString &file)
{
    Table table;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        fnd::log::warn(QStringLiteral("geocoder: cannot read %1").arg(file));
        table.error = fnd::Error(ErrorDomain, ErrorNetwork, QStringLiteral("The place table cannot be read"));
        return table;
    }
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parsed);
    if (!doc.isObject()) {
        fnd::log::warn(QStringLiteral("geocoder: expected an object at the root of %1 (%2)").arg(file, parsed.errorString()));
        table.error = fnd::Error(ErrorDomain, ErrorNetwork, QStringLiteral("The place table cannot be read"));
        return table;
    }
    const QJsonObject root = doc.object();
    const double distance = root.value("maximumDistance").toDouble(DefaultMaximumDistance);
    table.maximumDistance = distance > 0 ? distance : DefaultMaximumDistance;
    const QJsonArray places = root.value("places").toArray();
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QJsonObject p = places[i].toObject();
        if (!p.value("latitude").isDouble() || !p.value("longitude").isDouble()) {
            fnd::log::warn(QStringLiteral("geocoder: expected latitude and longitude at places[%1] of %2").arg(i).arg(file));
            continue;
        }
        Placemark mark;
        mark.location.latitude = p.value("latitude").toDouble();
        mark.location.longitude = p.value("longitude").toDouble();
        mark.name = p.value("name").toString();
        mark.thoroughfare = p.value("thoroughfare").toString();
        mark.subAdministrativeArea = p.value("subAdministrativeArea").toString();
        mark.locality = p.value("locality").toString();
        mark.administrativeArea = p.value("administrativeArea").toString();
        mark.country = p.value("country").toString();
        mark.formattedAddressLines = textsOf(p.value("formattedAddressLines"));
        table.places.push_back(std::move(mark));
    }
    return table;
}

void ReverseGeocoder::reverseGeocodeLocation(const Location &location, Completion completion)
{
    const quint64 request = ++m_lastRequest;
    m_pending = request;
    // Read on every request: the table is small, and a bundle swapped by a
    // test is read afresh.
    const Table table = readTable(m_tableFile);
    std::vector<Placemark> found;
    std::optional<fnd::Error> error = table.error;
    if (!error) {
        const Placemark *nearest = nullptr;
        double best = std::numeric_limits<double>::infinity();
        for (const Placemark &mark : table.places) {
            const double d = location.distanceFrom(mark.location);
            if (std::isfinite(d) && d < best) {
                best = d;
                nearest = &mark;
            }
        }
        if (nearest && best <= table.maximumDistance)
            found.push_back(*nearest);
        else
            error = fnd::Error(ErrorDomain, ErrorGeocodeFoundNoResult, QStringLiteral("No place is known there"));
    }
    const QPointer<ReverseGeocoder> self(this);
    fnd::Dispatch::main(
        [self, request, found = std::move(found), error, completion = std::move(completion)] {
            if (!self || self->m_pending != request)
                return;
            self->m_pending = 0;
            if (completion)
                completion(found, error);
        },
        this);
}

void ReverseGeocoder::cancelGeocode()
{
    m_pending = 0;
}

} // namespace loc
