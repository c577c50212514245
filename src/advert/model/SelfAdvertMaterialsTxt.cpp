/*
 * Carries a labelled text and its leftovers through a keyed archive and back.
 */
#include "advert/model/SelfAdvertMaterialsTxt.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertMaterialsTxt::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encode(QStringLiteral("content"), content);
    coder.encode(QStringLiteral("name"), name);
    return coder.archived();
}

std::shared_ptr<SelfAdvertMaterialsTxt> SelfAdvertMaterialsTxt::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    record->content = coder.decodeText(QStringLiteral("content"));
    // SelfAdvertMaterials::filterTxts compares this label exactly, so it has to come back
    // unchanged for the title or description to be found.
    record->name = coder.decodeText(QStringLiteral("name"));
    return record;
}
