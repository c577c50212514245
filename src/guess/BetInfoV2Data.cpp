#include "guess/BetInfoV2Data.h"

void BetInfoV2Data::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    // The offered stakes' key leaves the leftovers even when it offered none,
    // unlike the other arrays.
    dropLeftover(QStringLiteral("bet_score_options"));
}
