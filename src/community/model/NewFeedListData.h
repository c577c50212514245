#pragma once

#include "community/model/NewFeedListDataDynamic_topic_relations.h"
#include "community/model/NewFeedListDataImages.h"

#include "post/model/VZShortPostRecord.h"

#include "network/KBaseContent.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

// One post of the square. Its text is laid out once, when the record is
// parsed, so rows read a stored size instead of measuring while scrolling.
class NewFeedListData : public KBaseContent, public VZShortPostRecord {
public:
    QString id;
    QString sticky_type; // "1": pinned
    QString good_count, comment_count, image_count;
    QString gender; // "1" male, "2" female
    QString avatar_url, service_area_type;
    KXArrayOf<NewFeedListDataDynamic_topic_relations> dynamic_topic_relations;
    // Picture records in display order; an element that was no object stays
    // its text, and readers skip it.
    KXArrayOf<NewFeedListDataImages> images;
    QString user_id, service_area_id, user_name, service_area_name;
    QString is_up; // "1": liked by the current user
    QString publish_time; // seconds since 1970
    QString sort;         // the next page of the square starts after it
    QString is_fav, content, userLogoFrameId;
    QVariant gameBindInfo; // the bound game role as received; "career" names it

    // Local, never read from a reply nor stored with it.
    ui::RichText attString;
    ui::Size contentSize;
    // "1" on the record that ends a group of rows: its row draws no gap.
    QString haveBackView;

    // The text laid out once the table has read the source; as a last step
    // rather than a parse of its own, so that replies are read straight into
    // the fields without the QVariant tree.
    void didParse(const SourceValues &source) override;

    // The bound role's "career", or "" when there is no bound role.
    QString career() const;
    // The records of `images`, skipping elements that are no pictures.
    std::vector<std::shared_ptr<NewFeedListDataImages>> pictures() const;

    QString shortPostContent() const override { return content; }
    std::vector<TopicRelation> shortPostTopicRelations() const override;
    void setShortPostText(const ui::RichText &text, ui::Size size) override;

    KX_RECORD(NewFeedListData, KBaseContent, id, sticky_type, good_count, comment_count, image_count, gender,
              avatar_url, service_area_type, dynamic_topic_relations, images, user_id, service_area_id, user_name,
              service_area_name, is_up, publish_time, sort, is_fav, content, userLogoFrameId, gameBindInfo)
};
