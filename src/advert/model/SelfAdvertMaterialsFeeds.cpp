/*
 * Archives a feed creative as two lists of nested records plus its leftovers, and rebuilds it the
 * same way.
 */
#include "advert/model/SelfAdvertMaterialsFeeds.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertMaterialsFeeds::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encodeRecords<SelfAdvertMaterialsTxt>(QStringLiteral("txts"), txts);
    coder.encodeRecords<SelfAdvertMaterialsImg>(QStringLiteral("imgs"), imgs);
    return coder.archived();
}

std::shared_ptr<SelfAdvertMaterialsFeeds> SelfAdvertMaterialsFeeds::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    // decodeRecords fills the list it is handed instead of returning one, so the record has to be
    // created first. The element types must match those used in encodeWithCoder.
    coder.decodeRecords<SelfAdvertMaterialsTxt>(QStringLiteral("txts"), record->txts);
    coder.decodeRecords<SelfAdvertMaterialsImg>(QStringLiteral("imgs"), record->imgs);
    return record;
}
