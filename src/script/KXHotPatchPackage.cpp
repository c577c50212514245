/*
 * Reads configer.json of an unpacked package folder and answers from it whether the folder's
 * scripts agree with the list and which of them run on a given system. Both answers go through
 * readConfiger, which parses the file afresh on each call, so nothing is cached between a check
 * and a later run. A descriptor that can't be read makes the check fail and the run list empty.
 */
#include "script/KXHotPatchPackage.h"

#include "script/KXHotPatchConfiger.h"

#include "core/KXCommons.h"
#include "net/JSONSerialization.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// The systems a script may name; later ones never match, as packages were
// published for these alone.
const QStringList kHotPatchKnownOsTypes = {QStringLiteral("ios6"), QStringLiteral("ios7"), QStringLiteral("ios8"),
                                           QStringLiteral("ios9"), QStringLiteral("ios10")};

bool isPlainScriptName(const QString &name)
{
    // The name is appended to the folder path, so "a.lua" passes while "../a.lua" fails on its
    // slash. A zero character is refused because system file calls end a path there.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

QStringList listedFiles(const KXPatchConfiger &configer)
{
    QStringList names;
    for (const auto &item : configer.items.records())
        names.append(item->file);
    return names;
}

} // namespace

std::shared_ptr<KXPatchConfiger> KXHotPatchPackage::readConfiger(const QString &folder)
{
    QFile file(folder + u'/' + ConfigerFileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return nullptr;
    const std::optional<QJsonValue> value = net::json::parseValue(text.toUtf8(), /*allowFragments=*/true);
    return KXPatchConfiger::createWithJSON(value.value_or(QJsonValue()));
}

bool KXHotPatchPackage::checkPacketValidity(const QString &folder)
{
    const auto configer = readConfiger(folder);
    if (!configer)
        return false;
    const QStringList listed = listedFiles(*configer);
    const QStringList present = KXCommons::getFilenamelistOfType(QStringLiteral("lua"), folder);
    qsizetype pairs = 0;
    // Counts equal names: with a.lua and b.lua listed but a.lua and c.lua present, both sizes are
    // 2 but pairs is 1, so the folder is refused.
    for (const QString &entry : present)
        pairs += listed.count(entry);
    return present.size() == listed.size() && pairs == listed.size();
}

bool KXHotPatchPackage::isSelected(const KXPatchConfigerItems &item, const QString &systemVersion)
{
    // A script without a scope counts as one without osType and runs on every system.
    const QStringList osTypes = item.fileScope ? item.fileScope->osType.texts() : QStringList();
    if (osTypes.isEmpty())
        return true;
    const QString current = QStringLiteral("ios%1").arg(KXHotPatchConfiger::integerValue(systemVersion));
    for (const QString &osType : osTypes) {
        // Both tests must hold: "9.3" gives "ios9" and matches that entry, while "12.4" gives
        // "ios12", which is refused even when listed.
        if (kHotPatchKnownOsTypes.contains(osType) && osType == current)
            return true;
    }
    return false;
}

QStringList KXHotPatchPackage::scriptsToRun(const QString &folder, const QString &systemVersion)
{
    QStringList paths;
    const auto configer = readConfiger(folder);
    if (!configer)
        return paths;
    for (const auto &item : configer->items.records()) {
        if (isSelected(*item, systemVersion) && isPlainScriptName(item->file))
            paths.append(folder + u'/' + item->file);
    }
    return paths;
}
