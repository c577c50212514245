#include "advert/model/SelfAdvertBeaconsHeader.h"

#include "advert/model/KXKeyedCoder.h"

namespace {

const QString kUserAgentKey = QStringLiteral("User-Agent");
const QString kUserAgentField = QStringLiteral("User_Agent");

} // namespace

void SelfAdvertBeaconsHeader::didParse(const SourceValues &source)
{
    User_Agent = getDicValueForKey(source(kUserAgentKey));
    dropLeftover(kUserAgentKey);
}

QVariant SelfAdvertBeaconsHeader::encodeWithCoder() const
{
    KXKeyedCoder coder;
    coder.encode(QStringLiteral("extrInfo"), extrInfo());
    coder.encode(kUserAgentField, User_Agent);
    return coder.archived();
}

std::shared_ptr<SelfAdvertBeaconsHeader> SelfAdvertBeaconsHeader::initWithCoder(const QVariant &archived)
{
    const KXKeyedDecoder coder(archived);
    if (!coder.isArchive())
        return nullptr;
    auto record = create();
    record->setExtrInfo(coder.decode(QStringLiteral("extrInfo")));
    record->User_Agent = coder.decodeText(kUserAgentField);
    return record;
}
