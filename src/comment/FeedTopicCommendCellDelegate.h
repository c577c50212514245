#pragma once

#include "ui/Geometry.h"

#include <memory>

class FeedTopicCommendCell;
class NewsHotCommentModelData;
class NewsHotCommentModelDataParent;

// What the hot-comment cell tells its owner. Every message is optional: the
// owner derives from this and from the interfaces below of the messages it
// answers; the cell asks with dynamic_cast. Points are touch locations in the
// cell's rich-text view ((105, 10) for the gap between author and like area).
class FeedTopicCommendCellDelegate {
public:
    virtual ~FeedTopicCommendCellDelegate() = default;
};

// The like area was tapped while the network is reachable. The owner checks
// the login, changes the record's count and mark and calls praiseCommend().
class FeedTopicCommendCellPraiseTheCommend {
public:
    virtual ~FeedTopicCommendCellPraiseTheCommend() = default;
    virtual void feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *cell) = 0;
};

// The author's avatar, name or time was tapped.
class FeedTopicCommendCellSeeUserInfo {
public:
    virtual ~FeedTopicCommendCellSeeUserInfo() = default;
    virtual void feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *cell) = 0;
};

// The comment's text (or the gap view) was tapped.
class FeedTopicCommendCellContentDidTap {
public:
    virtual ~FeedTopicCommendCellContentDidTap() = default;
    virtual void feedTopicCommendCellContentDidTap(const std::shared_ptr<NewsHotCommentModelData> &record,
                                                   ui::Point tapPoint, FeedTopicCommendCell *cell) = 0;
};

// A long press began on the comment's text (or the gap view); the comment
// stays highlighted until the owner calls clearHighlightStatus().
class FeedTopicCommendCellMainCommendDidLongPrss {
public:
    virtual ~FeedTopicCommendCellMainCommendDidLongPrss() = default;
    virtual void feedTopicCommendCellMainCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelData> &record,
                                                            ui::Point tapPoint, FeedTopicCommendCell *cell) = 0;
};

// The quoted comment's author name was tapped.
class FeedTopicCommendCellSeeSubCommendUserInfo {
public:
    virtual ~FeedTopicCommendCellSeeSubCommendUserInfo() = default;
    virtual void feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *cell) = 0;
};

// The quoted comment (an ordinary visible one) was tapped.
class FeedTopicCommendcellSubCommendDidTap {
public:
    virtual ~FeedTopicCommendcellSubCommendDidTap() = default;
    virtual void feedTopicCommendcellSubCommendDidTap(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                                      ui::Point tapPoint, FeedTopicCommendCell *cell) = 0;
};

// A long press began on the quoted comment (an ordinary visible one).
class FeedTopicCommendCellSubCommendDidLongPrss {
public:
    virtual ~FeedTopicCommendCellSubCommendDidLongPrss() = default;
    virtual void
    feedTopicCommendCellSubCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                              ui::Point tapPoint, FeedTopicCommendCell *cell) = 0;
};
