#include "guess/BetRecordNewData.h"

void BetRecordNewData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    // As in BetInfoV2Data: this key always leaves the leftovers.
    dropLeftover(QStringLiteral("bet_score_options"));
}
