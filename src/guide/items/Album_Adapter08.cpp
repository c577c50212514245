/*
 * Shows an album record as a coloured strip, a title and one wide picture. The constructor sets up
 * everything that does not depend on the record, and setData places the title and picture and
 * fills them. The record's type decides where title and picture address come from, and all cases
 * end in the same picture load. Taps are handled by the base class, which keeps the record for its
 * block.
 */
#include "guide/items/Album_Adapter08.h"

#include "guide/items/ItemViewFilling.h"
#include "guide/items/ItemViewScale.h"

#include "community/model/VZFeedListData.h"
#include "guide/KXRecordText.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

constexpr double kAlbumAdapter08MarginTop = 0;
constexpr double kAlbumAdapter08Height = 272;
constexpr double kAlbumAdapter08HeaderHeight = 13;
constexpr double kAlbumAdapter08LabelX = 10;
constexpr double kAlbumAdapter08LabelGap = 10;
// The left inset of 10 and an equal one on the right.
constexpr double kAlbumAdapter08LabelSideMargins = 20;
constexpr double kAlbumAdapter08LabelHeight = 18;
constexpr double kAlbumAdapter08LabelFontSize = 15;
constexpr double kAlbumAdapter08ImageX = 12;
// Counted from the bottom of the strip, not from the title. Unscaled, the picture starts at 13 +
// 48 = 61 and ends at 231, inside the item's 272.
constexpr double kAlbumAdapter08ImageGap = 48;
constexpr double kAlbumAdapter08ImageWidth = 350;
constexpr double kAlbumAdapter08ImageHeight = 170;

const QString kAlbumAdapter08BackgroundKey = QStringLiteral("B2");
const QString kAlbumAdapter08HeaderKey = QStringLiteral("B3");
const QString kAlbumAdapter08LabelKey = QStringLiteral("T2");

QString albumAdapter08LastPicture(const VZFeedListData &post)
{
    // Guards the index below, which would be -1 for a post without pictures. With three pictures
    // the index is 2.
    if (post.image_urls.isEmpty())
        return QString();
    return ItemViewFilling::pictureAddress(post.image_urls.at(post.image_urls.size() - 1));
}

} // namespace

Album_Adapter08::Album_Adapter08()
    : m_headerView(new ui::View())
    , m_label(new BaseLabel())
    , m_img(new ui::ImageView())
{
    using ItemViewScale::u;
    const double w = ItemViewScale::screenWidth();
    setMarginTop(kAlbumAdapter08MarginTop);
    setFrame(ui::Rect(0, 0, w, u(kAlbumAdapter08Height)));
    kxconfig::setConfigBackground(this, kAlbumAdapter08BackgroundKey);

    m_headerView->setFrame(ui::Rect(0, 0, w, u(kAlbumAdapter08HeaderHeight)));
    kxconfig::setConfigBackground(m_headerView, kAlbumAdapter08HeaderKey);
    m_label->setFont(ui::Font::systemFont(kAlbumAdapter08LabelFontSize));
    kxconfig::setConfigText(m_label, kAlbumAdapter08LabelKey);
    m_img->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill can make the picture larger than its frame; clipping cuts off what sticks out.
    m_img->setClipsToBounds(true);
    // The base constructor has already added its tap button, so these three views come after it in
    // the subview order.
    ItemViewFilling::addInert(this, m_headerView);
    ItemViewFilling::addInert(this, m_label);
    ItemViewFilling::addInert(this, m_img);
}

Album_Adapter08::~Album_Adapter08() = default;

void Album_Adapter08::setData(Record record)
{
    using ItemViewScale::u;
    // Stores the record in the base class; without this call a tap would report the previous
    // record, or nothing at all.
    BaseItemView::setData(record);
    const double w = ItemViewScale::screenWidth();
    // Unscaled, the title's top is 13 + 10 = 23. Its height of 18 does not go through u.
    m_label->setFrame(ui::Rect(u(kAlbumAdapter08LabelX), u(kAlbumAdapter08HeaderHeight + kAlbumAdapter08LabelGap), w - u(kAlbumAdapter08LabelSideMargins),
                               kAlbumAdapter08LabelHeight));
    m_img->setFrame(ui::Rect(u(kAlbumAdapter08ImageX), u(kAlbumAdapter08HeaderHeight + kAlbumAdapter08ImageGap), u(kAlbumAdapter08ImageWidth), u(kAlbumAdapter08ImageHeight)));

    QString picture;
    // A failed cast gives null and moves on to the next type; a null record fails both casts and
    // reaches the last branch.
    if (const auto subject = std::dynamic_pointer_cast<KXSuperSubjecAliastListData>(record)) {
        m_label->setText(subject->name);
        // exinfo may be null, and the address then stays empty.
        picture = subject->exinfo ? subject->exinfo->pic : QString();
    } else if (const auto post = std::dynamic_pointer_cast<VZFeedListData>(record)) {
        m_label->setText(post->title);
        picture = albumAdapter08LastPicture(*post);
    } else {
        // Another kind of record has no pictures of a post to show.
        m_label->setText(KXRecordText::of(record, QStringLiteral("title")));
    }
    // Runs for every record, even with an empty address, so a reused item does not skip the load
    // when the new record has no picture.
    ItemViewFilling::loadPicture(m_img, picture);
}
