#pragma once

#include <QString>

#include <functional>
#include <memory>

class VZFeedListData;

namespace ui {
class ViewController;
}

// The post and news details the tag lists open live in libraries above this
// one; those libraries hand their makers in at start-up. Without a maker
// nothing is made.
namespace CommunityDetailMakers {

using Post = std::shared_ptr<VZFeedListData>;
// The post detail for a row's record.
using PostDetailMaker = std::function<std::unique_ptr<ui::ViewController>(const Post &post)>;
// The news detail for an id; it writes its newer counts into the record.
using NewsDetailMaker = std::function<std::unique_ptr<ui::ViewController>(const QString &id, const Post &reloadModel)>;

void setPostDetailMaker(PostDetailMaker maker);
void setNewsDetailMaker(NewsDetailMaker maker);
std::unique_ptr<ui::ViewController> makePostDetail(const Post &post);
std::unique_ptr<ui::ViewController> makeNewsDetail(const QString &id, const Post &reloadModel);
// The profile of the user with that id, made by its registered name; null
// when no such screen is registered or it takes no user.
std::unique_ptr<ui::ViewController> makeProfile(const QString &userId);
// That profile pushed on the screen's navigation controller, if both exist.
void pushProfile(ui::ViewController &from, const QString &userId);

} // namespace CommunityDetailMakers
