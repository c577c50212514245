#include "advert/model/AdvertModel.h"

QVariantMap AdvertModel::encodeWithCoder() const
{
    QVariantMap coder = jsonDictionary();
    // Nothing is left over in a record that does not keep leftovers.
    coder.remove(QStringLiteral("extrInfo"));
    return coder;
}

std::shared_ptr<AdvertModel> AdvertModel::initWithCoder(const QVariant &coder)
{
    if (coder.metaType().id() != QMetaType::QVariantMap)
        return nullptr;
    return createWithDictionary(coder);
}
