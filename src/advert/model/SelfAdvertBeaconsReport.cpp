#include "advert/model/SelfAdvertBeaconsReport.h"

#include "advert/model/KXKeyedCoder.h"

namespace {

const QString kQueryKey = QStringLiteral("query_string_parameters");
const QString kHeaderKey = QStringLiteral("header");

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

} // namespace

void SelfAdvertBeaconsReport::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    const QVariantMap dictionary = source.toMap();
    const QVariant query = dictionary.value(kQueryKey);
    query_string_parameters = isMap(query) ? QVariant(query.toMap()) : QVariant();
    const QVariant headers = dictionary.value(kHeaderKey);
    header = isMap(headers) ? headers.toMap() : QVariantMap();
    dropLeftover(kHeaderKey);
}

QVariant SelfAdvertBeaconsReport::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encode(kQueryKey, query_string_parameters);
    coder.encode(kHeaderKey, header);
    coder.encode(QStringLiteral("type"), type);
    coder.encode(QStringLiteral("uri"), uri);
    return coder.archived();
}

std::shared_ptr<SelfAdvertBeaconsReport> SelfAdvertBeaconsReport::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    const QVariant query = coder.decode(kQueryKey);
    record->query_string_parameters = isMap(query) ? query : QVariant();
    record->header = coder.decode(kHeaderKey).toMap();
    record->type = coder.decodeText(QStringLiteral("type"));
    record->uri = coder.decodeText(QStringLiteral("uri"));
    return record;
}
