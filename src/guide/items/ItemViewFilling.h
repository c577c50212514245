#pragma once

#include "network/KBaseContent.h"

#include <QString>

#include <memory>

namespace ui {
class ImageView;
class Label;
class View;
}

// What the designed grid and list item views show of a record: the two record
// kinds of the guide's lists (a subject, a post), their picture and title.
namespace ItemViewFilling {

// Which pictures of a post may stand for it, best first.
enum class PostPictures { VideoCoverImage, VideoImage };

// The placeholder every item picture shows while it loads or when there is none.
constexpr int PlaceholderType = 9;

// Adds a subview that lets touches through to the item view's tap button.
void addInert(ui::View *itemView, ui::View *subview);

// The text, or the empty text when it is empty in the sense of KXCommons::judgeNil.
QString judgedText(const QString &text);
// Loads the address (nothing for the empty one) over the placeholder.
void loadPicture(ui::ImageView *view, const QString &url);

// A picture element of a post: a plain address, or a picture record's full address.
QString pictureAddress(const KXArray::Item &item);

// Fills the picture and the title from a subject or a post; any other record
// (or none) leaves both as they were and answers false.
bool fillPictureAndTitle(const std::shared_ptr<KBaseContent> &record, ui::ImageView *imgView, ui::Label *titleLbl,
                         PostPictures pictures);

} // namespace ItemViewFilling
