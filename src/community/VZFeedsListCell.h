#pragma once

#include "core/BaseTableViewCell.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichTextViewDelegate.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class AvatarButton;
class BaseLabel;
class LineView;
class VZFeedListData;

namespace ui {
class Button;
class ImageView;
class RichTextView;
class View;
} // namespace ui

// The row of a post of the older post model in the tag lists and the
// user's post list: author, reply time, like and comment counts, the
// rich-text title, two lines of text and the first video's cover or up to
// three pictures. The row measures itself into the record's cellHeight.
class VZFeedsListCell : public BaseTableViewCell, public ui::RichTextViewDelegate {
    Q_OBJECT

public:
    using Record = std::shared_ptr<VZFeedListData>;
    using HeadBlock = std::function<void(const Record &)>;
    using DeleteBlock = std::function<void(const Record &)>;

    explicit VZFeedsListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    ~VZFeedsListCell() override;

    void setData(std::any record) override;
    void setData(const Record &record);
    // The laid-out height once a row showed the record, else what a row would lay out.
    static double cellHeight(const std::any &record);
    static double cellHeight(VZFeedListData &record);

    const HeadBlock &gotoHeadBlock() const { return m_gotoHeadBlock; }
    void setGotoHeadBlock(HeadBlock block) { m_gotoHeadBlock = std::move(block); }
    // Given the record when a signed-in user taps the (hidden) delete control.
    void setDeleteBlock(DeleteBlock block) { m_deleteBlock = std::move(block); }
    const Record &saveData() const { return m_saveData; }
    // Whether the current user may delete the shown post; the control stays hidden.
    bool canDelete() const;

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;
    void viewSwitchTheme() override;

    // --- Views -----------------------------------------------------------------
    AvatarButton *avatarButton() const { return m_avatarButton; }
    ui::Button *nameLbl() const { return m_nameLbl; }
    BaseLabel *timeLbl() const { return m_timeLbl; }
    BaseLabel *goodsLabel() const { return m_goodsLabel; }
    BaseLabel *goodsCountLabel() const { return m_goodsCountLabel; }
    BaseLabel *commentLabel() const { return m_commentLabel; }
    BaseLabel *commentsCountLabel() const { return m_commentsCountLabel; }
    LineView *headLine() const { return m_headLine; }
    ui::RichTextView *titleLbl() const { return m_titleLbl; }
    BaseLabel *contentLbl() const { return m_contentLbl; }
    ui::ImageView *imageView(int index) const;
    BaseLabel *imageCountLbl() const { return m_imageCountLbl; }
    ui::ImageView *playImage() const { return m_playImage; }
    ui::View *highlightView() const { return m_highlightView; }
    ui::View *backView() const { return m_backView; }
    ui::Button *garbage() const { return m_garbage; }

    static constexpr int ImageCount = 3;
    static inline const QString GoodText = QStringLiteral("赞");
    static inline const QString CommentText = QStringLiteral("评论");
    static inline const QString EmptyName = QStringLiteral("空");
    static inline const QString ImageCountFormat = QStringLiteral("共%1张");
    static inline const QString PlayPicture = QStringLiteral("广场-视频播放图标");

protected:
    ui::View *viewForAttachment(ui::RichTextContentView &view, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                const ui::Rect &frame) override;

private:
    void addDataToImages(const VZFeedListData &record, double bottom);
    void layoutCounts(const VZFeedListData &record);
    void showPlayImage(bool show);
    void headAction();
    void garbageAction();

    AvatarButton *m_avatarButton = nullptr;
    ui::Button *m_nameLbl = nullptr;
    BaseLabel *m_timeLbl = nullptr;
    BaseLabel *m_goodsLabel = nullptr;
    BaseLabel *m_goodsCountLabel = nullptr;
    BaseLabel *m_commentLabel = nullptr;
    BaseLabel *m_commentsCountLabel = nullptr;
    LineView *m_headLine = nullptr;
    ui::RichTextView *m_titleLbl = nullptr;
    BaseLabel *m_contentLbl = nullptr;
    std::array<ui::ImageView *, ImageCount> m_imageArr{};
    BaseLabel *m_imageCountLbl = nullptr;
    ui::ImageView *m_playImage = nullptr;
    ui::View *m_highlightView = nullptr;
    ui::View *m_backView = nullptr;
    LineView *m_backLine = nullptr;
    ui::Button *m_garbage = nullptr;
    Record m_saveData;
    HeadBlock m_gotoHeadBlock;
    DeleteBlock m_deleteBlock;
};
