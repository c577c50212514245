// The checks an activation runs: the remote configuration, the application
// upgrade, the game data pack and the video-parser script ("luaupdate").
// Each answers from its sample file (data/actions/<action>.json) and only
// when the client's version is behind it, so a client that took the update is
// not offered it again.
#include "ActionRegistry.h"
#include "State.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The number a version text starts with, 0 when it starts with none; the
// client compares pack versions the same way.
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

QString text(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

// The server's overrides (--ucm, /__admin/ucm) replace the sample's values and
// make a version of their own, so a client that holds the plain sample takes
// them, and one that took them is not sent them again.
void applyUcmOverrides(QJsonObject &current, const QHash<QString, QString> &overrides)
{
    if (overrides.isEmpty())
        return;
    QJsonObject config = current.value("config").toObject();
    QStringList keys = overrides.keys();
    keys.sort();
    QByteArray mark;
    for (const QString &key : keys) {
        config.insert(key, overrides.value(key));
        mark += key.toUtf8() + '=' + overrides.value(key).toUtf8() + '\n';
    }
    current.insert("config", config);
    const QByteArray digest = QCryptographicHash::hash(mark, QCryptographicHash::Sha1).toHex().left(8);
    current.insert("version", text(current.value("version")) + "-" + QString::fromLatin1(digest));
}

// The whole configuration when the client's version differs from ours; no
// data otherwise (the client then keeps what it has). The user patch set's
// descriptor is the one the build's script packer wrote beside the package
// (devserver.patch), as JSON text; the sample's switches decide whether it runs.
Reply compareVersion(const ActionRegistry &registry, const Request &request, const State &state)
{
    QJsonObject current = registry.sampleJson("ucm.compareversion").toObject();
    applyUcmOverrides(current, state.ucmOverrides());
    const QJsonValue patch = registry.sampleJson("devserver.patch");
    if (patch.isObject()) {
        QJsonObject config = current.value("config").toObject();
        config.insert("f_ios_patch_configer",
                      QString::fromUtf8(QJsonDocument(patch.toObject()).toJson(QJsonDocument::Compact)));
        current.insert("config", config);
    }
    if (request.param("localConfVersion").toString() == text(current.value("version")))
        return Reply::envelope(QJsonValue::Null);
    return Reply::envelope(current);
}

// The newest build's package information for an older build; no package
// (nothing to upgrade) for the newest one.
Reply packageInfo(const ActionRegistry &registry, const Request &request)
{
    const QJsonObject latest = registry.sampleJson("forcedupgrade.getpackageinfo").toObject();
    const QJsonObject package = latest.value("package_info").toObject();
    const double build = leadingNumber(request.param("version_code").toString());
    if (build >= leadingNumber(text(package.value("up_to_version_code"))))
        return Reply::envelope(QJsonObject{{"force", latest.value("force")}});
    return Reply::envelope(latest);
}

// The newer data pack for a client whose pack is older; its archive address
// is made absolute on this server.
Reply pushData(const ActionRegistry &registry, const Request &request, const State &state)
{
    QJsonObject offer = registry.sampleJson("guidedata.pushdata").toObject().value("dataPkg").toObject();
    const double have = leadingNumber(request.param("databagVersion").toString());
    if (have >= leadingNumber(text(offer.value("version"))))
        return Reply::envelope(QJsonObject());
    const QString archive = offer.value("ossUrl").toString();
    if (archive.startsWith('/'))
        offer.insert("ossUrl", state.baseUrl() + archive);
    return Reply::envelope(QJsonObject{{"dataPkg", offer}});
}

// "luaupdate" of the video-script server (/videolua): the video-parser package
// the build's script packer made (devserver.videolua: version 2, signed with
// the development key) for a client whose script is older. The game server's
// "luaupdate" (/lua) and an up-to-date client get no package.
Reply luaUpdate(const ActionRegistry &registry, const Request &request)
{
    const QJsonValue offer = registry.sampleJson("devserver.videolua");
    const bool videoScript = request.path.startsWith(QLatin1String("/videolua"));
    if (!videoScript || !offer.isObject()
        || leadingNumber(request.param("ver").toString()) >= leadingNumber(text(offer.toObject().value("ver"))))
        return Reply::envelope(QJsonObject{{"update", "false"}});
    return Reply::envelope(offer);
}

} // namespace

KX_DEVSERVER_ACTIONS(update)
{
    const ActionRegistry *samples = &registry;
    registry.add("ucm.compareversion",
                 [samples](const Request &r, State &s) { return compareVersion(*samples, r, s); });
    registry.add("forcedupgrade.getpackageinfo",
                 [samples](const Request &r, State &) { return packageInfo(*samples, r); });
    registry.add("guidedata.pushdata", [samples](const Request &r, State &s) { return pushData(*samples, r, s); });
    registry.add("luaupdate", [samples](const Request &r, State &) { return luaUpdate(*samples, r); });
}
