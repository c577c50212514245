/*
 * Carries both texts and the record's leftovers through a keyed archive and back, using the same
 * key strings in each direction.
 */
#include "advert/model/SelfAdvertEx_info.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertEx_info::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encode(QStringLiteral("meansless"), meansless);
    coder.encode(QStringLiteral("nonsense"), nonsense);
    return coder.archived();
}

std::shared_ptr<SelfAdvertEx_info> SelfAdvertEx_info::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    // Without this step the values kept outside the named fields would be lost on an archive round
    // trip.
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    record->meansless = coder.decodeText(QStringLiteral("meansless"));
    record->nonsense = coder.decodeText(QStringLiteral("nonsense"));
    return record;
}
