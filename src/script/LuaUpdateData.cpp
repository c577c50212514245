/*
 * Converts the installed-script record to and from its archive dictionary, handling the install
 * time by hand because it is not among the record's declared fields.
 */
#include "script/LuaUpdateData.h"

#include "foundation/KeyedArchive.h"

QVariantMap LuaUpdateData::archiveDictionary() const
{
    QVariantMap archive = jsonDictionary();
    archive.remove(QStringLiteral("extrInfo"));
    archive.insert(QStringLiteral("updateTime"), updateTime);
    return archive;
}

std::shared_ptr<LuaUpdateData> LuaUpdateData::createWithArchive(const QString &path)
{
    const std::optional<QVariant> root = fnd::KeyedArchive::readFile(path);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap archive = root->toMap();
    auto record = LuaUpdateData::createWithDictionary(archive);
    // An archive without this key leaves the time empty.
    record->updateTime = archive.value(QStringLiteral("updateTime")).toString();
    return record;
}
