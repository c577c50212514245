#pragma once

#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/BaseTableViewCell.h"

#include "foundation/WeakDelegate.h"
#include "ui/ContentMode.h"
#include "ui/Geometry.h"
#include "ui/richtext/RichTextViewDelegate.h"

#include <QString>

#include <any>
#include <array>
#include <memory>

class AvatarButton;
class LineView;
class NewFeedListCellDelegate;
class NewFeedListData;
class NewFeedListDataImages;

namespace ui {
class Button;
class ImageView;
class Label;
class RichTextView;
}

// The row of one square post: the author (avatar with its frame, name, sex
// mark), the relative time, the server area with the bound role, the pinned
// mark, the text with emoji and topic links within four lines, up to nine
// pictures, and the bar with the like and comment counts. Its height comes
// from the record alone. Every tap but one on a picture (which opens the
// viewer) goes to the delegate.
class NewFeedListCell : public BaseTableViewCell,
                        public ui::RichTextViewDelegate,
                        public ZKFacebookImageViewerDatasource {
    Q_OBJECT

public:
    using Record = std::shared_ptr<NewFeedListData>;
    static constexpr int FirstPictureTag = 1000;
    static constexpr int MaximumPictures = 9;

    explicit NewFeedListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    ~NewFeedListCell() override;

    // Shows a Record held in the any; anything else leaves the row as it is.
    void setData(std::any record) override;
    void setData(const Record &record);
    const Record &saveData() const { return m_saveData; }

    // The row's height from the record alone; 0 for anything but a Record.
    static double cellHeight(const std::any &record);
    static double cellHeight(const NewFeedListData &record);
    // The size of a single picture of width w and height h (their texts), W
    // the screen width; `scale` gets the long side over the short side.
    static ui::Size singlePictureSize(const NewFeedListDataImages &picture, double *scale = nullptr);
    // "99W+" from 990001, "%.1fW" of ten-thousands from 10000, else the text.
    static QString getCount(const QString &count);

    // After the delegate raised good_count: the new count, with the tap animation.
    void likeSuccess();

    NewFeedListCellDelegate *delegate() const;
    void setDelegate(NewFeedListCellDelegate *delegate);
    int cellUpHandle() const { return m_cellUpHandle; }
    void setCellUpHandle(int handle) { m_cellUpHandle = handle; }
    double scale() const { return m_scale; }
    ui::ContentMode singleImageMode() const { return m_singleImageMode; }

    // --- Views ---------------------------------------------------------------------
    ui::View *headerView() const { return m_headerView; }
    AvatarButton *avatarButton() const { return m_avatarButton; }
    ui::Label *nameLbl() const { return m_nameLbl; }
    ui::ImageView *genderImage() const { return m_genderImage; }
    ui::Label *timeInfoLbl() const { return m_timeInfoLbl; }
    ui::Label *regional() const { return m_regional; }
    ui::Button *upImage() const { return m_upImage; }
    ui::RichTextView *titleLbl() const { return m_titleLbl; }
    ui::ImageView *pictureView(int index) const;
    ui::View *upCommentsView() const { return m_upCommentsView; }
    ui::Button *goodBtn() const { return m_goodBtn; }
    ui::Button *comments() const { return m_comments; }
    LineView *horLine() const { return m_horLine; }
    ui::View *colLine() const { return m_colLine; }
    ui::View *spaceView() const { return m_spaceView; }
    ui::View *spaceLine() const { return m_spaceLine; }
    ui::View *bgView() const { return m_bgView; }

    // --- What the touches run ---------------------------------------------------------
    void headFunc();
    void likeFunc();
    void argumentsFunc();
    void pushFunc();
    void linkPushed(const QString &target);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void viewSwitchTheme() override;
    // A touch on the text itself, not on a link, is the content view's.
    ui::View *hitTest(const ui::Point &point, const ui::Event *event = nullptr) override;

    ui::View *viewForAttachment(ui::RichTextContentView &view, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                const ui::Rect &frame) override;
    ui::View *viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run) override;
    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;

private:
    void buildHeader(double w);
    void buildBar(double w);
    void initTitle();
    void layoutHeader(const NewFeedListData &record);
    ui::Rect layoutText(const NewFeedListData &record);
    ui::Rect addImagesToSelf(const NewFeedListData &record, double textBottom);
    void cacImageViewFrame(const NewFeedListDataImages &picture, ui::ImageView *imageView);
    void layoutBar(const NewFeedListData &record, double barTop);
    template <class Interface>
    Interface *answering() const;

    fnd::WeakDelegate<NewFeedListCellDelegate> m_delegate;
    Record m_saveData;
    int m_cellUpHandle = -1;
    double m_scale = 0;
    ui::ContentMode m_singleImageMode = ui::ContentMode::ScaleToFill;

    ui::View *m_bgView = nullptr;
    ui::View *m_highlightView = nullptr;
    ui::View *m_headerView = nullptr;
    AvatarButton *m_avatarButton = nullptr;
    ui::Label *m_nameLbl = nullptr;
    ui::ImageView *m_genderImage = nullptr;
    ui::Label *m_timeInfoLbl = nullptr;
    ui::Label *m_regional = nullptr;
    ui::Button *m_upImage = nullptr;
    ui::RichTextView *m_titleLbl = nullptr;
    std::array<ui::ImageView *, MaximumPictures> m_pictures{};
    ui::View *m_upCommentsView = nullptr;
    ui::Button *m_goodBtn = nullptr;
    ui::Button *m_comments = nullptr;
    LineView *m_horLine = nullptr;
    ui::View *m_colLine = nullptr;
    ui::View *m_spaceView = nullptr;
    ui::View *m_spaceLine = nullptr;
};
