/*
 * Writes a download description to a keyed archive and reads it back, with app_info handled as a
 * nested record and dst_type as plain text.
 */
#include "advert/model/SelfAdvertDownload.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertDownload::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encodeRecord(QStringLiteral("app_info"), app_info);
    coder.encode(QStringLiteral("dst_type"), dst_type);
    return coder.archived();
}

std::shared_ptr<SelfAdvertDownload> SelfAdvertDownload::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    // Null keeps a foreign value distinct from an archived description whose fields are empty.
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->app_info = coder.decodeRecord<SelfAdvertDownloadApp_info>(QStringLiteral("app_info"));
    record->dst_type = coder.decodeText(QStringLiteral("dst_type"));
    return record;
}
