/*
 * Finishes a post record after its fields are read and derives views from them. didParse hands the
 * record to VZFeedHtmlParse, while the other methods compute from the parsed fields on each call
 * and cache nothing.
 */
#include "community/model/NewFeedListData.h"

// Every record class of the community, so that each registers its name
// wherever the records are linked.
#include "community/model/FeedDetailDynamicTopic.h"
#include "community/model/FeedDynamicTopic.h"
#include "community/model/HotDynamicTopic.h"
#include "community/model/NewFeedList.h"
#include "community/model/VZDynamicData.h"
#include "community/model/VZFeedDetailTopic.h"
#include "community/model/VZTopicTagList.h"

#include "post/model/VZFeedHtmlParse.h"

void NewFeedListData::didParse(const SourceValues &) { VZFeedHtmlParse::NewFeedListData(*this); }

QString NewFeedListData::career() const
{
    // Anything but a map or hash, such as an unset variant or plain text, answers the empty string
    // before the lookup.
    const int type = gameBindInfo.typeId();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return {};
    return KBaseContent::getDicValueForKey(gameBindInfo.toMap().value(QStringLiteral("career")));
}

std::vector<std::shared_ptr<NewFeedListDataImages>> NewFeedListData::pictures() const { return images.records(); }

std::vector<VZShortPostRecord::TopicRelation> NewFeedListData::shortPostTopicRelations() const
{
    std::vector<TopicRelation> relations;
    for (const auto &topic : dynamic_topic_relations.records())
        relations.push_back({topic->id, topic->title});
    return relations;
}

void NewFeedListData::setShortPostText(const ui::RichText &text, ui::Size size)
{
    // Text and size are replaced together, so that the stored size keeps describing the stored
    // text.
    attString = text;
    contentSize = size;
}
