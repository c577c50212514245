#include "app/lib/TopicRemindHooks.h"

#include "comment/KXCommentsListVC.h"
#include "comment/VZFeedCommentDetail.h"
#include "post/VZFeedDetailVC.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZPostListData.h"
#include "push/VZNotificationListData.h"
#include "push/VZTopicRemindVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/VZCommentListCell.h"

namespace {

constexpr int kReminderRowType = 1;
constexpr int kTopicListType = 1;
constexpr int kNewsListType = 0;

using Tap = VZTopicRemindVC::Tap;

ui::ViewController *screenFor(Tap tap, const VZTopicRemindVC::Record &r)
{
    switch (tap) {
    case Tap::TopicComments:
        return new KXCommentsListVC(r, kTopicListType);
    case Tap::Post: {
        auto answer = std::make_shared<VZPostListData>();
        answer->topic_id = r->to_id;
        answer->floor = r->from_floor;
        return new VZFeedDetailVC(answer);
    }
    case Tap::NewsComments: {
        auto *list = new KXCommentsListVC(r->topic_id, kNewsListType);
        list->setMatchId(r->related_id);
        return list;
    }
    case Tap::CommentDetail: {
        auto floor = std::make_shared<VZFeedDetailData>();
        floor->id = r->post_id;
        floor->sort = r->sort;
        auto *detail = new VZFeedCommentDetail(floor, r->sort);
        detail->setHasTime(true);
        return detail;
    }
    case Tap::Profile:
        return UserDetailInfoVC::forOtherUser(r->from_user_id);
    case Tap::Nothing:
    case Tap::Deleted:
        break;
    }
    return nullptr;
}

} // namespace

void installTopicRemindHooks()
{
    VZTopicRemindVC::Hooks hooks;
    hooks.rowClass = KXCellClass::of<VZCommentListCell>();
    hooks.prepareRow = [](ui::TableViewCell *cell, VZTopicRemindVC::Action avatarTapped) {
        auto *row = dynamic_cast<VZCommentListCell *>(cell);
        if (!row)
            return;
        row->setType(kReminderRowType);
        row->setHeadClicked(std::move(avatarTapped));
    };
    hooks.screenFor = &screenFor;
    VZTopicRemindVC::setHooks(std::move(hooks));
}
