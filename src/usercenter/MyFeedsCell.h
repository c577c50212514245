#pragma once

#include "core/BaseTableViewCell.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/controls/Image.h"

class AvatarButton;
class BaseLabel;
class LineView;
class RichTextLabel;
class VZFeedListData;

namespace ui {
class Button;
class ImageView;
class View;
} // namespace ui

// A community post as a list row: author, time, comment and like counters,
// the marked title, two lines of text and a video picture or up to three
// pictures. The like, dislike and reply bar is built for the row's owner but
// never shown; the owner reports the server's answers through the four
// result calls. The row caches its laid-out height on the record.
class MyFeedsCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<VZFeedListData>;
    using RecordBlock = std::function<void(const Record &)>;
    using DingBlock = std::function<void(const Record &, const QString &)>;

    explicit MyFeedsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         const QString &reuseIdentifier = QString());
    ~MyFeedsCell() override;

    void setData(std::any record) override;
    void setData(const Record &record);
    static double cellHeight(const std::any &record);
    static double cellHeight(VZFeedListData &record);
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;
    void viewSwitchTheme() override;

    void setGotoHeadBlock(RecordBlock block) { m_gotoHeadBlock = std::move(block); }
    void setDeleBlock(RecordBlock block) { m_deleBlock = std::move(block); }
    // "0" asks for a like, "1" for a dislike.
    void setDingBlock(DingBlock block) { m_dingBlock = std::move(block); }
    void setAnswer(std::function<void()> block) { m_answer = std::move(block); }

    // After the server answered and the owner updated the record's counts.
    void likeSuccess();
    void unlikeSuccess();
    void downSuccess();
    void cancelDownSuccess();

    // The bar's handlers, for the owner (the bar is not in the row).
    void goodAction();
    void downAction();
    void argumentsAction();
    void garbageAction();

    const Record &saveData() const { return m_saveData; }
    AvatarButton *avatarButton() const { return m_avatarButton; }
    ui::Button *nameLbl() const { return m_nameLbl; }
    BaseLabel *timeLbl() const { return m_timeLbl; }
    BaseLabel *commentsCountLabel() const { return m_commentsCountLabel; }
    BaseLabel *commentLabel() const { return m_commentLabel; }
    BaseLabel *goodsCountLabel() const { return m_goodsCountLabel; }
    BaseLabel *goodsLabel() const { return m_goodsLabel; }
    LineView *headLine() const { return m_headLine; }
    RichTextLabel *titleLbl() const { return m_titleLbl; }
    const std::vector<ui::Image> &imageArray() const { return m_imageArray; }
    BaseLabel *contentLbl() const { return m_contentLbl; }
    ui::ImageView *imageView(int index) const;
    BaseLabel *imageCountLbl() const { return m_imageCountLbl; }
    ui::ImageView *playImage() const { return m_playImage; }
    ui::Button *garbage() const { return m_garbage; }
    ui::View *backBtnView() const { return m_backBtnView; }
    ui::Button *goodBtn() const { return m_goodBtn; }
    ui::Button *downBtn() const { return m_downBtn; }
    ui::Button *arguments() const { return m_arguments; }
    ui::View *highlightView() const { return m_highlightView; }
    ui::View *backView() const { return m_backView; }

    static constexpr int ImageCount = 3;

private:
    void initLbl();
    void backButtonInit();
    void layoutHeader(VZFeedListData &r);
    void layoutCounts(const VZFeedListData &r);
    void layoutTitle(VZFeedListData &r);
    void layoutContent(VZFeedListData &r);
    void addDataToImages(const VZFeedListData &r);
    void showPlayImage(bool show);
    void headAction();

    Record m_saveData;
    AvatarButton *m_avatarButton = nullptr;
    ui::Button *m_nameLbl = nullptr;
    BaseLabel *m_timeLbl = nullptr;
    BaseLabel *m_commentsCountLabel = nullptr;
    BaseLabel *m_commentLabel = nullptr;
    BaseLabel *m_goodsCountLabel = nullptr;
    BaseLabel *m_goodsLabel = nullptr;
    LineView *m_headLine = nullptr;
    RichTextLabel *m_titleLbl = nullptr;
    std::vector<ui::Image> m_imageArray;
    BaseLabel *m_contentLbl = nullptr;
    std::array<ui::ImageView *, ImageCount> m_imageArr{};
    BaseLabel *m_imageCountLbl = nullptr;
    ui::ImageView *m_playImage = nullptr;
    ui::Button *m_garbage = nullptr;
    ui::View *m_backBtnView = nullptr;
    LineView *m_backBtnLine = nullptr;
    ui::Button *m_goodBtn = nullptr;
    ui::Button *m_downBtn = nullptr;
    ui::Button *m_arguments = nullptr;
    ui::View *m_highlightView = nullptr;
    ui::View *m_backView = nullptr;
    LineView *m_backLine = nullptr;
    RecordBlock m_gotoHeadBlock;
    RecordBlock m_deleBlock;
    DingBlock m_dingBlock;
    std::function<void()> m_answer;
};
