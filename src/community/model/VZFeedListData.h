#pragma once

#include "post/model/VZFeedDetailDataImages.h"
#include "post/model/VZFeedTitleRecord.h"
#include "video/KXVideoDatas.h"

#include "advert/model/AdvertModel.h"
#include "advert/model/SelfAdvert.h"

#include "network/KBaseContent.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichText.h"

#include <any>
#include <memory>

// One row of the community's post lists, and the head of a post's detail.
// Screens opened from a row write their newer counts and the user's like
// and dislike marks back into it ("1" or "0"), so the row shows them when the
// user comes back. A feed advertisement is a row too (`isAd`), kept on disk
// in its archive form.
class VZFeedListData : public KBaseContent, public VZFeedTitleRecord {
public:
    QString is_up, topic_id, post_id, content, status, is_down, title, image_count, user_id, create_time;
    QString essence_type; // neither empty nor "0": an essence post
    QString recommend_time, is_fav, sticky_type, good_count, publish_time, reply_time, avatar_url, type;
    QString id; // the key of every action on the post
    QString has_video, down_count, is_lock, update_time, is_editor, comment_count, author, user_name, share_url;
    QString square_sticky; // neither empty nor "0": pinned on the square
    QString my_sort, gender, service_area_id, service_area_name, service_area_type, userLogoFrameId;
    QVariant gameBindInfo; // the bound game role, as the server sent it
    QString bet_count, bet_status, is_bet;
    // Picture records, or plain addresses when the server sent those.
    KXArrayOf<VZFeedDetailDataImages> image_urls;
    KXArrayOf<QString> newimage_urls; // every picture's full address, in order
    KXArrayOf<KXVideoDatas> videos;
    KXArrayOf<QString> video_image_url;
    // Appended to by every parse, not replaced: a row parsed twice shows its
    // covers twice, as the readers have always seen it.
    KXArrayOf<QString> recommend_covers;

    // Local, never read from a reply.
    ui::RichText attString; // the rendered title line
    ui::Size contentSize;
    double cellHeight = 0;
    bool isRead = false;    // opened: the title is drawn in T1 instead of T3
    bool recommend = false; // loaded by a list that marks its rows
    bool isAd = false;
    std::shared_ptr<AdvertModel> advert;
    std::shared_ptr<SelfAdvert> selfAdvert;
    QString media_type;      // for readers sharing the name; empty unless set
    QString cover_image_url; // as media_type

    // Does not render: the lists render a page once it has arrived.
    void parse(const QVariant &source) override;
    // Renders the title line (after a page arrived, or isRead changed).
    void htmlParse();

    QString feedTitle() const override { return title; }
    QString feedEssenceType() const override { return essence_type; }
    QString feedSquareSticky() const override { return square_sticky; }
    bool feedIsRead() const override { return isRead; }
    void setFeedTitleText(const ui::RichText &text, ui::Size size) override;

    // The archive form: content, recommend_covers, title and advert.
    QVariantMap encodeWithCoder() const;
    // The row an archive entry holds, with those four alone; null when the
    // entry is no dictionary.
    static std::shared_ptr<VZFeedListData> initWithCoder(const QVariant &coder);
    // The post a list item holds, as the post itself or as the reply's base
    // record; null for anything else.
    static std::shared_ptr<VZFeedListData> fromItem(const std::any &item);

    KX_RECORD(VZFeedListData, KBaseContent, is_up, topic_id, post_id, content, status, is_down, title, image_count,
              user_id, create_time, essence_type, recommend_time, is_fav, sticky_type, good_count, publish_time,
              reply_time, avatar_url, type, id, has_video, down_count, is_lock, update_time, is_editor,
              comment_count, author, user_name, share_url, square_sticky, my_sort, gender, service_area_id,
              service_area_name, service_area_type, userLogoFrameId, gameBindInfo, bet_count, bet_status, is_bet,
              image_urls, newimage_urls, videos, video_image_url, recommend_covers)

private:
    void readPictures(const QVariantMap &source);
};
