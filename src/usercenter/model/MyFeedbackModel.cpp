#include "usercenter/model/MyFeedbackModel.h"

void MyFeedbackModel::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    // The identifier's member is named apart from the server's key.
    ID = getDicValueForKey(source.toMap().value(QStringLiteral("id")));
    dropLeftover(QStringLiteral("id"));
}
