#include "news/FeedInfomationVC.h"

FeedInfomationVC::FeedInfomationVC(const QString &feedId)
    : m_feedId(feedId)
{
}
