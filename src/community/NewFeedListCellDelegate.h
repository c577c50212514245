#pragma once

#include <any>
#include <memory>

class NewFeedListCell;
class NewFeedListData;

// What the square feed row tells its owner. Every message is optional: the
// owner derives from this and from the interfaces below of the messages it
// answers; the row asks with dynamic_cast.
class NewFeedListCellDelegate {
public:
    virtual ~NewFeedListCellDelegate() = default;
};

// The author's avatar or name was tapped.
class NewFeedListCellUserFunc {
public:
    virtual ~NewFeedListCellUserFunc() = default;
    virtual void userFunc(const std::shared_ptr<NewFeedListData> &record) = 0;
};

// The like button was tapped while the network is reachable and the post is
// not yet liked. The owner likes, raises good_count and calls likeSuccess().
class NewFeedListCellLike {
public:
    virtual ~NewFeedListCellLike() = default;
    virtual void like(const std::shared_ptr<NewFeedListData> &record, NewFeedListCell *cell) = 0;
};

// The comment button was tapped.
class NewFeedListCellGoArguments {
public:
    virtual ~NewFeedListCellGoArguments() = default;
    virtual void goArguments(const std::shared_ptr<NewFeedListData> &record) = 0;
};

// A tap anywhere else: the argument holds the record
// (std::shared_ptr<NewFeedListData>), or a QString, the id of the topic
// whose link in the text was tapped.
class NewFeedListCellTalkLink {
public:
    virtual ~NewFeedListCellTalkLink() = default;
    virtual void talkLink(const std::any &argument) = 0;
};
