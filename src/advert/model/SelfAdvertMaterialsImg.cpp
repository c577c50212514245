/*
 * Carries a labelled picture and its leftovers through a keyed archive and back; the key strings
 * of both methods have to agree.
 */
#include "advert/model/SelfAdvertMaterialsImg.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertMaterialsImg::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encode(QStringLiteral("width"), width);
    coder.encode(QStringLiteral("height"), height);
    coder.encode(QStringLiteral("name"), name);
    coder.encode(QStringLiteral("url"), url);
    return coder.archived();
}

std::shared_ptr<SelfAdvertMaterialsImg> SelfAdvertMaterialsImg::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    // Width and height are kept as text, so layout code has to convert them before calculating.
    record->width = coder.decodeText(QStringLiteral("width"));
    record->height = coder.decodeText(QStringLiteral("height"));
    // SelfAdvertMaterials::filterArray matches on this label, so a picture that loses it can no
    // longer be found as the cover.
    record->name = coder.decodeText(QStringLiteral("name"));
    record->url = coder.decodeText(QStringLiteral("url"));
    return record;
}
