/*
 * Normalises a freshly parsed report and carries it into and out of a keyed archive. Parsing and
 * unarchiving both leave query_string_parameters as either a map-like value or an invalid
 * QVariant, so one validity test tells whether there are form fields.
 */
#include "advert/model/SelfAdvertBeaconsReport.h"

#include "advert/model/KXKeyedCoder.h"

namespace {

const QString kQueryKey = QStringLiteral("query_string_parameters");
const QString kHeaderKey = QStringLiteral("header");

// Accepts a hash as well as a map, because QVariant::toMap() converts both.
bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

} // namespace

void SelfAdvertBeaconsReport::didParse(const SourceValues &source)
{
    // The field holds the source's value as it came.
    query_string_parameters = isMap(query_string_parameters) ? QVariant(query_string_parameters.toMap()) : QVariant();
    // header is not in the record macro's field list, so it is fetched from the source by hand.
    const QVariant headers = source(kHeaderKey);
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
    // A stored value that is no map becomes an invalid QVariant, the same "no fields" state
    // didParse leaves.
    record->query_string_parameters = isMap(query) ? query : QVariant();
    record->header = coder.decode(kHeaderKey).toMap();
    record->type = coder.decodeText(QStringLiteral("type"));
    record->uri = coder.decodeText(QStringLiteral("uri"));
    return record;
}
