/*
 * Fills a question node from a server record and turns a reply's list into such nodes.
 */
#include "usercenter/model/KXFeedbackModel.h"

void KXFeedbackModel::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    // Two members carry other names than the server's keys.
    const QVariantMap map = source.toMap();
    ID = getDicValueForKey(map.value(QStringLiteral("id")));
    scrpit_url = getDicValueForKey(map.value(QStringLiteral("script_url")));
    // Already stored above, so they need not stay among the leftovers, which the base parse has to
    // gather first.
    dropLeftover(QStringLiteral("id"));
    dropLeftover(QStringLiteral("script_url"));
}

QList<std::shared_ptr<KXFeedbackModel>> KXFeedbackModel::listFromData(const QVariant &data)
{
    QList<std::shared_ptr<KXFeedbackModel>> records;
    // Anything but a list gives no records.
    for (const QVariant &element : data.toList()) {
        auto record = std::make_shared<KXFeedbackModel>();
        record->parse(element);
        records.append(record);
    }
    return records;
}
