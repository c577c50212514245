/*
 * Carries a validity window through a keyed archive and back. Both ends stay text, so compare them
 * as numbers: as strings "999" sorts after "1000".
 */
#include "advert/model/SelfAdvertExpiry_date.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertExpiry_date::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encode(QStringLiteral("end"), end);
    coder.encode(QStringLiteral("start"), start);
    return coder.archived();
}

std::shared_ptr<SelfAdvertExpiry_date> SelfAdvertExpiry_date::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    record->end = coder.decodeText(QStringLiteral("end"));
    // A key renamed here must be renamed in encodeWithCoder too.
    record->start = coder.decodeText(QStringLiteral("start"));
    return record;
}
