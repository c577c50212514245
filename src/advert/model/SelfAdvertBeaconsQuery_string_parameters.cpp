#include "advert/model/SelfAdvertBeaconsQuery_string_parameters.h"

#include "advert/model/KXKeyedCoder.h"

namespace {

const QString kParamsKey = QStringLiteral("params[adsId]");

} // namespace

void SelfAdvertBeaconsQuery_string_parameters::didParse(const SourceValues &source)
{
    params = getDicValueForKey(source(kParamsKey));
    dropLeftover(kParamsKey);
}

QVariant SelfAdvertBeaconsQuery_string_parameters::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    const std::pair<const char *, const QString *> fields[] = {
        {"game", &game},         {"params", &params},     {"userId", &userId},
        {"osVersion", &osVersion}, {"api", &api},         {"platform", &platform},
        {"platformVersion", &platformVersion}, {"OS", &OS}, {"apiVersion", &apiVersion},
        {"microtime", &microtime}, {"time", &time}};
    for (const auto &[key, value] : fields)
        coder.encode(QString::fromLatin1(key), *value);
    return coder.archived();
}

std::shared_ptr<SelfAdvertBeaconsQuery_string_parameters>
SelfAdvertBeaconsQuery_string_parameters::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    const std::pair<const char *, QString *> fields[] = {
        {"game", &record->game},         {"params", &record->params},     {"userId", &record->userId},
        {"osVersion", &record->osVersion}, {"api", &record->api},         {"platform", &record->platform},
        {"platformVersion", &record->platformVersion}, {"OS", &record->OS}, {"apiVersion", &record->apiVersion},
        {"microtime", &record->microtime}, {"time", &record->time}};
    for (const auto &[key, value] : fields)
        *value = coder.decodeText(QString::fromLatin1(key));
    return record;
}
