#include "advert/model/SelfAdvert.h"

#include "advert/model/KXKeyedCoder.h"

void SelfAdvert::didParse(const SourceValues &)
{
    // Unlike the other lists, an empty download list leaves no trace.
    dropLeftover(QStringLiteral("download"));
}

QVariant SelfAdvert::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("int_id"), int_id);
    coder.encodeRecord(QStringLiteral("beacons"), beacons);
    coder.encodeRecord(QStringLiteral("ex_info"), ex_info);
    coder.encodeRecords<SelfAdvertExpiry_date>(QStringLiteral("expiry_date"), expiry_date);
    coder.encodeRecords<SelfAdvertDownload>(QStringLiteral("download"), download);
    coder.encodeRecords<SelfAdvertMaterials>(QStringLiteral("materials"), materials);
    coder.encode(QStringLiteral("ad_position"), ad_position);
    coder.encode(QStringLiteral("out_id"), out_id);
    coder.encode(QStringLiteral("provider"), provider);
    coder.encode(QStringLiteral("target_content"), target_content);
    coder.encode(QStringLiteral("target_type"), target_type);
    coder.encode(QStringLiteral("currentTime"), currentTime);
    coder.encode(QStringLiteral("type"), type);
    return coder.archived();
}

std::shared_ptr<SelfAdvert> SelfAdvert::initWithCoderForChecks(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    coder.decodeRecords<SelfAdvertExpiry_date>(QStringLiteral("expiry_date"), record->expiry_date);
    coder.decodeRecords<SelfAdvertMaterials>(QStringLiteral("materials"), record->materials);
    record->type = coder.decodeText(QStringLiteral("type"));
    return record;
}

std::shared_ptr<SelfAdvert> SelfAdvert::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->int_id = coder.decodeText(QStringLiteral("int_id"));
    record->beacons = coder.decodeRecord<SelfAdvertBeacons>(QStringLiteral("beacons"));
    record->ex_info = coder.decodeRecord<SelfAdvertEx_info>(QStringLiteral("ex_info"));
    coder.decodeRecords<SelfAdvertExpiry_date>(QStringLiteral("expiry_date"), record->expiry_date);
    coder.decodeRecords<SelfAdvertDownload>(QStringLiteral("download"), record->download);
    coder.decodeRecords<SelfAdvertMaterials>(QStringLiteral("materials"), record->materials);
    record->ad_position = coder.decodeText(QStringLiteral("ad_position"));
    record->out_id = coder.decodeText(QStringLiteral("out_id"));
    record->provider = coder.decodeText(QStringLiteral("provider"));
    record->target_content = coder.decodeText(QStringLiteral("target_content"));
    record->target_type = coder.decodeText(QStringLiteral("target_type"));
    record->currentTime = coder.decodeText(QStringLiteral("currentTime"));
    record->type = coder.decodeText(QStringLiteral("type"));
    return record;
}
