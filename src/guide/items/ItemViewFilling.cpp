/*
 * Picks the picture address and title out of a record and puts them into an item's subviews.
 * fillPictureAndTitle() finds the record's kind by casting, takes a subject's picture directly or
 * chooses one for a post, and then passes both values through loadPicture() and judgedText(). No
 * state is kept between calls.
 */
#include "guide/items/ItemViewFilling.h"

#include "community/model/VZFeedListData.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/KXCommons.h"
#include "core/kxwebimage.h"

#include "ui/View.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

// The first non-empty list decides, and later ones are not tried even if its first element yields
// no address. A post with a video and a cover gives the video's picture. Without videos, one cover
// and two images give the cover for VideoCoverImage but the first image for VideoImage.
QString itemViewPostPicture(const VZFeedListData &post, ItemViewFilling::PostPictures pictures)
{
    if (!post.videos.isEmpty()) {
        const auto video = post.videos.recordAt(0);
        return video ? video->image_url : QString();
    }
    if (pictures == ItemViewFilling::PostPictures::VideoCoverImage && !post.recommend_covers.isEmpty())
        return post.recommend_covers.at(0).text();
    if (!post.image_urls.isEmpty())
        return ItemViewFilling::pictureAddress(post.image_urls.at(0));
    return QString();
}

} // namespace

void ItemViewFilling::addInert(ui::View *itemView, ui::View *subview)
{
    subview->setUserInteractionEnabled(false);
    itemView->addSubview(subview);
}

QString ItemViewFilling::pictureAddress(const KXArray::Item &item)
{
    if (item.isText())
        return item.text();
    // A missing record or one of another kind casts to null and ends in the empty address.
    if (const auto picture = std::dynamic_pointer_cast<VZFeedDetailDataImages>(item.record()))
        return picture->url;
    return QString();
}

QString ItemViewFilling::judgedText(const QString &text)
{
    return KXCommons::judgeNil(text) ? QString() : text;
}

void ItemViewFilling::loadPicture(ui::ImageView *view, const QString &url)
{
    if (view)
        kxwebimage::kx_setImageWithURL(view, url, PlaceholderType);
}

bool ItemViewFilling::fillPictureAndTitle(const std::shared_ptr<KBaseContent> &record, ui::ImageView *imgView,
                                          ui::Label *titleLbl, PostPictures pictures)
{
    QString picture;
    QString title;
    // A null record fails both casts and so reaches the false branch, before either subview is
    // touched.
    if (const auto subject = std::dynamic_pointer_cast<KXSuperSubjecAliastListData>(record)) {
        picture = subject->exinfo ? subject->exinfo->pic : QString();
        title = subject->name;
    } else if (const auto post = std::dynamic_pointer_cast<VZFeedListData>(record)) {
        picture = itemViewPostPicture(*post, pictures);
        title = post->title;
    } else {
        return false;
    }
    // Also called with an empty address, so a reused view does not keep the previous record's
    // picture.
    loadPicture(imgView, picture);
    if (titleLbl)
        titleLbl->setText(judgedText(title));
    // True means the record's kind was recognised, even if its picture or title was empty.
    return true;
}
