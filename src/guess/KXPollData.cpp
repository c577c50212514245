#include "guess/KXPollData.h"

bool KXPollData::isOpened() const
{
    bool ok = false;
    const double value = status.trimmed().toDouble(&ok);
    return ok && value != 0;
}

void KXPollData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    // The stakes are always taken as texts, so their key never stays behind.
    dropLeftover(QStringLiteral("bet_score_options"));
}
