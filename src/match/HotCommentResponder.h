#pragma once

#include "comment/FeedTopicCommendCellDelegate.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BaseKeyboardViewController;
class KBaseContent;

namespace ui {
class TableView;
} // namespace ui

// Answers the hot-comment cells of a screen whose comments sit under one
// topic (a match's item, a live room's comment topic): replies through the
// screen's comment keyboard, the action sheet next to the finger (scrolling a
// half-hidden comment into view first), the authors' profiles and the
// comment praise. The screen keeps it for as long as its cells live and
// gives each cell this object as delegate; the comment of a cell is the one
// at the cell's row.
class HotCommentResponder : public FeedTopicCommendCellDelegate,
                            public FeedTopicCommendCellPraiseTheCommend,
                            public FeedTopicCommendCellSeeUserInfo,
                            public FeedTopicCommendCellContentDidTap,
                            public FeedTopicCommendCellMainCommendDidLongPrss,
                            public FeedTopicCommendCellSeeSubCommendUserInfo,
                            public FeedTopicCommendcellSubCommendDidTap,
                            public FeedTopicCommendCellSubCommendDidLongPrss {
public:
    using Comments = std::vector<std::shared_ptr<NewsHotCommentModelData>>;
    struct Host {
        BaseKeyboardViewController *screen = nullptr;
        std::function<ui::TableView *()> table;
        std::function<const Comments &()> comments;
        std::function<QString()> topicID;
        // Runs before a profile is pushed (the match page pauses its player).
        std::function<void()> beforePush;
    };

    explicit HotCommentResponder(Host host);
    ~HotCommentResponder() override;

    void feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellContentDidTap(const std::shared_ptr<NewsHotCommentModelData> &record, ui::Point tapPoint,
                                           FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellMainCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelData> &record,
                                                    ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *cell) override;
    void feedTopicCommendcellSubCommendDidTap(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                              ui::Point tapPoint, FeedTopicCommendCell *cell) override;
    void feedTopicCommendCellSubCommendDidLongPrss(const std::shared_ptr<NewsHotCommentModelDataParent> &parent,
                                                   ui::Point tapPoint, FeedTopicCommendCell *cell) override;

    // The comment action sheet for the record at a point of the cell.
    void showOperationViewWithCell(FeedTopicCommendCell *cell, const std::shared_ptr<KBaseContent> &record,
                                   ui::Point point);

    bool isOperationViewShow() const { return *m_isOperationViewShow; }
    int praiseHandle() const { return *m_praiseHandle; }

    static inline const QString ReplyPlaceholder = QStringLiteral("回复:%1");
    static constexpr int ReplyMaxLength = 300;
    static constexpr double SheetScrollSeconds = 0.25;

private:
    std::shared_ptr<NewsHotCommentModelData> commentOf(FeedTopicCommendCell *cell) const;
    void replyTo(const QString &userName, const QString &commentID);
    void pushProfile(const QString &userID);

    Host m_host;
    // Shared with the requests' and animations' handlers, which may outlive
    // the screen.
    std::shared_ptr<bool> m_isOperationViewShow = std::make_shared<bool>(false);
    std::shared_ptr<int> m_praiseHandle = std::make_shared<int>(-1);
};
