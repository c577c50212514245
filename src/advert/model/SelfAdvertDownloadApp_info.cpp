/*
 * Writes the application's descriptive texts to a keyed archive and rebuilds the record from one.
 * The key strings of the two methods must stay equal, as they alone tie a stored value to its
 * field.
 */
#include "advert/model/SelfAdvertDownloadApp_info.h"

#include "advert/model/KXKeyedCoder.h"

QVariant SelfAdvertDownloadApp_info::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("app_desc"), app_desc);
    coder.encode(QStringLiteral("app_name"), app_name);
    coder.encode(QStringLiteral("package_name"), package_name);
    coder.encode(QStringLiteral("package_size"), package_size);
    coder.encode(QStringLiteral("package_version"), package_version);
    return coder.archived();
}

std::shared_ptr<SelfAdvertDownloadApp_info> SelfAdvertDownloadApp_info::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->app_desc = coder.decodeText(QStringLiteral("app_desc"));
    record->app_name = coder.decodeText(QStringLiteral("app_name"));
    record->package_name = coder.decodeText(QStringLiteral("package_name"));
    // The size is text like the other fields, so code that needs a number has to convert it.
    record->package_size = coder.decodeText(QStringLiteral("package_size"));
    record->package_version = coder.decodeText(QStringLiteral("package_version"));
    return record;
}
