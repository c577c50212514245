#include "advert/model/SelfAdvertBeacons.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertBeacons::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("load"), load);
    coder.encodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("show"), show);
    coder.encodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("click"), click);
    coder.encodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("download"), download);
    coder.encodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("watch"), watch);
    return coder.archived();
}

std::shared_ptr<SelfAdvertBeacons> SelfAdvertBeacons::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    coder.decodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("load"), record->load);
    coder.decodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("show"), record->show);
    coder.decodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("click"), record->click);
    coder.decodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("download"), record->download);
    coder.decodeRecords<SelfAdvertBeaconsReport>(QStringLiteral("watch"), record->watch);
    return record;
}
