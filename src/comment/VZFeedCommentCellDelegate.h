#pragma once

#include "ui/Geometry.h"

#include <QString>

#include <memory>

class VZFeedCommentCell;
class VZFeedDetailData;
class VZFeedDetailDataComments;

// What the floor cell tells its owner. Every message is optional: the owner
// derives from this and from the interfaces below of the messages it
// answers, and the cell asks with dynamic_cast. A message nobody answers
// leaves no trace: the long press, for one, touches the floor's
// longPressIndex only when its answer is there (the comment detail head
// answers the user, delete and reply messages only).
class VZFeedCommentCellDelegate {
public:
    virtual ~VZFeedCommentCellDelegate() = default;
};

// The "more" line was tapped, or a link whose address reads "more".
class VZFeedCommentCellMoreFunc {
public:
    virtual ~VZFeedCommentCellMoreFunc() = default;
    virtual void moreFunc(const std::shared_ptr<VZFeedDetailData> &floor, VZFeedCommentCell *cell) = 0;
};

// The name label or the avatar was tapped (the floor's user id), or a name
// link in a sub-comment (the link's address, a user id).
class VZFeedCommentCellUserFunc {
public:
    virtual ~VZFeedCommentCellUserFunc() = default;
    virtual void userFunc(const QString &userId) = 0;
};

// The rich text was tapped: the sub-comment under the finger, or null for
// the floor itself.
class VZFeedCommentCellCallBack {
public:
    virtual ~VZFeedCommentCellCallBack() = default;
    virtual void callBack(const std::shared_ptr<VZFeedDetailDataComments> &comment,
                          const std::shared_ptr<VZFeedDetailData> &floor) = 0;
};

// The user confirmed deleting the floor; `tag` is the delete control's tag
// as decimal text ("100"), `details` is always null.
class VZFeedCommentCellContentDeleFunc {
public:
    virtual ~VZFeedCommentCellContentDeleFunc() = default;
    virtual void contentDeleFunc(const QString &tag, const std::shared_ptr<VZFeedDetailData> &floor,
                                 const std::shared_ptr<VZFeedDetailDataComments> &details) = 0;
};

// A long press began on the rich text or on the name row. The cell has set
// the floor's longPressIndex before (-1 the floor, n the n-th shown
// sub-comment); `comment` is that sub-comment or null. The point's x is in
// the cell's content view; its y is the pressed line's top in the rich text
// (1 on the divider and on the name row), or the press itself below the text.
class VZFeedCommentCellContentLongPress {
public:
    virtual ~VZFeedCommentCellContentLongPress() = default;
    virtual void contentLongPress(const std::shared_ptr<VZFeedDetailData> &floor,
                                  const std::shared_ptr<VZFeedDetailDataComments> &comment, VZFeedCommentCell *cell,
                                  ui::Point point) = 0;
};

// The reply icon was tapped.
class VZFeedCommentCellReplySecondAnswer {
public:
    virtual ~VZFeedCommentCellReplySecondAnswer() = default;
    virtual void replySecondAnswer(const std::shared_ptr<VZFeedDetailData> &floor) = 0;
};
