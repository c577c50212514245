#include "foundation/Device.h"

#include "foundation/Log.h"
#include "foundation/Sandbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace fnd {
namespace {

const QString DefaultSystemVersion = QStringLiteral("12.4");
const QString DefaultModel = QStringLiteral("iPhone");
constexpr QSizeF DefaultScreenSize(375, 667);
constexpr double DefaultScale = 2;

QMutex g_deviceMutex;
std::optional<Device> g_current;

QString identityPath()
{
    return Sandbox::preferences() + "/device-identity.json";
}

// Reads a JSON object; a missing file is an empty object, an unreadable one
// is logged and treated the same.
QJsonObject readObject(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        log::warn(QString("device settings %1: cannot read: %2").arg(path, file.errorString()));
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        log::warn(QString("device settings %1: %2 at offset %3").arg(path, error.errorString()).arg(error.offset));
        return {};
    }
    if (!doc.isObject()) {
        log::warn(QString("device settings %1: expected an object at root").arg(path));
        return {};
    }
    return doc.object();
}

class Settings {
public:
    Settings(QString path, QJsonObject values) : m_path(std::move(path)), m_values(std::move(values)) {}

    std::optional<QString> text(const char *key) const
    {
        const QJsonValue v = m_values.value(key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isString()) {
            log::warn(QString("device settings %1: expected a string at %2").arg(m_path, key));
            return std::nullopt;
        }
        return v.toString();
    }

    double positiveNumber(const char *key, double fallback) const
    {
        const QJsonValue v = m_values.value(key);
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble() || v.toDouble() <= 0) {
            log::warn(QString("device settings %1: expected a positive number at %2").arg(m_path, key));
            return fallback;
        }
        return v.toDouble();
    }

    // A fraction 0 to 1, or -1 when missing or out of range.
    double fraction(const char *key) const
    {
        const QJsonValue v = m_values.value(key);
        if (v.isUndefined())
            return -1;
        if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 1) {
            log::warn(QString("device settings %1: expected a number from 0 to 1 at %2").arg(m_path, key));
            return -1;
        }
        return v.toDouble();
    }

private:
    QString m_path;
    QJsonObject m_values;
};

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isIdentifier(const QJsonValue &v)
{
    return v.isString() && !QUuid::fromString(v.toString()).isNull();
}

// The identifiers the settings leave open, made once per sandbox.
QJsonObject keptIdentifiers()
{
    const QString path = identityPath();
    QJsonObject ids = readObject(path);
    bool changed = false;
    for (const char *key : {"identifierForVendor", "advertisingIdentifier"}) {
        if (!isIdentifier(ids.value(key))) {
            ids.insert(key, newIdentifier());
            changed = true;
        }
    }
    if (changed) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(ids).toJson()) < 0 || !file.commit())
            log::warn(QString("device identity %1: cannot write: %2").arg(path, file.errorString()));
    }
    return ids;
}

QString hostLinkAddress()
{
    QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    std::sort(interfaces.begin(), interfaces.end(),
              [](const QNetworkInterface &a, const QNetworkInterface &b) { return a.index() < b.index(); });
    for (const QNetworkInterface &i : interfaces) {
        if (i.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString address = i.hardwareAddress().toUpper();
        if (address.count(':') == 5 && address != "00:00:00:00:00:00")
            return address;
    }
    return {};
}

} // namespace

QString Device::settingsPath()
{
    const QString env = qEnvironmentVariable("KX_DEVICE_FILE");
    return env.isEmpty() ? Sandbox::preferences() + "/device.json" : env;
}

Device Device::load()
{
    const QString path = settingsPath();
    const Settings settings(path, readObject(path));
    Device d;
    d.m_systemVersion = settings.text("systemVersion").value_or(DefaultSystemVersion);
    d.m_model = settings.text("model").value_or(DefaultModel);
    d.m_screenSize = QSizeF(settings.positiveNumber("screenWidth", DefaultScreenSize.width()),
                            settings.positiveNumber("screenHeight", DefaultScreenSize.height()));
    d.m_scale = settings.positiveNumber("scale", DefaultScale);
    d.m_carrierName = settings.text("carrierName").value_or(QString());
    d.m_batteryLevel = settings.fraction("batteryLevel");
    d.m_screenBrightness = settings.fraction("screenBrightness");
    d.m_freeBytes = qint64(settings.positiveNumber("freeBytes", -1));

    const auto vendor = settings.text("identifierForVendor");
    const auto advertising = settings.text("advertisingIdentifier");
    if (!vendor || !advertising) {
        const QJsonObject kept = keptIdentifiers();
        d.m_identifierForVendor = vendor.value_or(kept.value("identifierForVendor").toString());
        d.m_advertisingIdentifier = advertising.value_or(kept.value("advertisingIdentifier").toString());
    } else {
        d.m_identifierForVendor = *vendor;
        d.m_advertisingIdentifier = *advertising;
    }
    const auto mac = settings.text("macAddress");
    d.m_macAddress = mac ? *mac : hostLinkAddress();
    return d;
}

Device Device::current()
{
    QMutexLocker lock(&g_deviceMutex);
    if (!g_current)
        g_current = load();
    return *g_current;
}

void Device::reload()
{
    QMutexLocker lock(&g_deviceMutex);
    g_current = load();
}

} // namespace fnd
