#pragma once

#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/BaseTableViewCell.h"

#include "foundation/WeakDelegate.h"
#include "ui/Geometry.h"
#include "ui/GestureRecognizer.h"
#include "ui/richtext/RichTextViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class AvatarButton;
class BaseLabel;
class KXFrameView;
class LineView;
class VZFeedCommentCellDelegate;
class VZFeedDetailData;
class VZFeedDetailDataComments;

namespace fnd {
class Timer;
}

namespace ui {
class Button;
class ImageView;
class LinkButton;
class RichTextView;
class Touch;
class View;
}

// One floor of a community post: the author's avatar and name, the
// floor-owner mark, the relative time, the reply icon and delete button, and
// the floor's rich text (its own text, a grid of up to five pictures, video
// frames, then below a divider its sub-comments and the "more" line). The
// record builds its rich text; the cell supplies the live views of its
// attachments and links, and reports taps, long presses and confirmed
// deletions to its delegate. It sends no requests: its owner drives the
// loading animation of the "more" line and the long-press highlight.
class VZFeedCommentCell : public BaseTableViewCell,
                          public ui::RichTextViewDelegate,
                          public ui::GestureRecognizerDelegate,
                          public ZKFacebookImageViewerDatasource {
    Q_OBJECT

public:
    using Floor = std::shared_ptr<VZFeedDetailData>;
    using Comment = std::shared_ptr<VZFeedDetailDataComments>;

    explicit VZFeedCommentCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~VZFeedCommentCell() override;

    // Rebuilds the floor's rich text and shows it (a Floor inside the any;
    // anything else shows nothing new).
    void setData(std::any record) override;
    void setData(const Floor &floor);
    const Floor &saveData() const { return m_saveData; }

    // 1 / screen scale + 50 + the rich text's height + 9.5 with sub-comments,
    // else 6 with pictures, else 10; from the record's contentSize alone.
    static double cellHeight(const VZFeedDetailData &floor);
    static double cellHeight(const std::any &record);

    // The long-press highlight: the pressed paragraph (or the floor) painted
    // B8 by a rebuilt rich text; NO ends it and sets longPressIndex -2.
    void setIshighlighted(bool highlighted);
    bool ishighlighted() const { return m_ishighlighted; }

    // The "more" line's loading animation ("加载中." … every 0.33 s).
    void timerStart();
    // Ends the animation: the collapsed title again, the arrow while not all
    // sub-comments are shown.
    void stopTimer();
    // Suspend and resume the animation's timer, when there is one.
    void pauseTimer();
    void resumeTimer();
    // One step of the animation (what the timer runs).
    void updateInfomationButton();

    // YES in the comment detail head; the cell's own display ignores it.
    bool isDetail() const { return m_isDetail; }
    void setIsDetail(bool isDetail) { m_isDetail = isDetail; }

    // Not owned; a delegate that is a QObject is forgotten when destroyed.
    // The messages it answers are the interfaces of VZFeedCommentCellDelegate.h
    // it derives from.
    VZFeedCommentCellDelegate *delegate() const;
    void setDelegate(VZFeedCommentCellDelegate *delegate);

    void viewSwitchTheme() override;

    // --- Parts ----------------------------------------------------------------------
    AvatarButton *avatarButton() const { return m_avatarButton; }
    BaseLabel *nameLbl() const { return m_nameLbl; }
    ui::ImageView *lzImageView() const { return m_lzImageView; }
    BaseLabel *timeLbl() const { return m_timeLbl; }
    ui::ImageView *commentsImage() const { return m_commentsImage; }
    ui::Button *garbage() const { return m_garbage; }
    LineView *headline() const { return m_headline; }
    ui::View *headView() const { return m_headView; }
    LineView *hline() const { return m_hline; }
    ui::RichTextView *coreTextView() const;
    ui::View *imageSubView() const { return m_imageSubView; }
    // Picture view i (0 to 4, tag 1500 + i).
    ui::ImageView *pictureView(int index) const;
    ui::View *showOperationBtn() const { return m_showOperationBtn; }
    ui::Button *moreLink() const;
    ui::ImageView *infoArrow() const;
    fnd::Timer *infoTimer() const { return m_infoTimer; }
    ui::Rect dtLineFrame() const { return m_dtLineFrame; }
    int tempTag() const { return m_tempTag; }
    // The viewer's list: picture addresses in layout order.
    const QStringList &imgsArray() const { return m_imgsArray; }

    // --- Actions (what the touches run) ---------------------------------------------
    // The name label or the avatar (wired as headFunc:).
    void headFunc();
    void replyTapped();
    void moreTapped();
    void linkPushed(const QString &address);
    // The delete control: only tag 100 (modulo 250) asks "确定删除此楼？".
    void Contentdele(int tag);
    // `point` in the cell's content view.
    void tapAtPoint(ui::Point point);
    void longPressAtPoint(ui::Point point);
    void nameRowLongPress();

    // --- Rich text, frames and viewer ------------------------------------------------
    ui::View *viewForAttachment(ui::RichTextContentView &view, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                const ui::Rect &frame) override;
    ui::View *viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run) override;
    // A frame's page has loaded: its cover goes.
    void webViewDidFinishLoad(KXFrameView *webView);
    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    // Touches on buttons (links, the "more" line, the avatar) and on the
    // name and reply icon are theirs, not the row's.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;

    // The text column's left edge (the avatar's right edge + 10).
    static constexpr double contentOriginX = 55;
    static constexpr double contentOriginY = 50;
    static constexpr int PictureCount = 5;
    static constexpr int PictureFirstTag = 1500;
    static constexpr int DeleteTag = 100;
    // The side of a picture: W x 94 / 375.
    static double pictureSide();

private:
    void initUI();
    void makeTextView();
    void dropTextView();
    // A view of the pool that the last layout let go, or a new one the cell
    // keeps for the next rows, put on `parent`.
    template <class V>
    V *reusable(std::vector<QPointer<V>> &pool, ui::View *parent, const std::function<V *()> &make);
    void applyTheme();
    void layoutPictureGrid(double y);
    void sizePictureBand(int pictures);
    void placeHline();
    void layoutHead();
    void setMoreTitle(const QString &title);
    qint64 moreCount() const;
    ui::View *imageAttachmentView(ui::View &parent, const ui::HtmlAttachment &attachment, const ui::Rect &frame);
    ui::View *frameAttachmentView(const ui::HtmlAttachment &attachment, const ui::Rect &frame);
    ui::View *moreButton(ui::View &parent, const ui::Rect &frame);
    void openViewer(int index, ui::View *from);
    void confirmDelete();
    template <class Interface>
    Interface *answering() const;

    AvatarButton *m_avatarButton = nullptr;
    BaseLabel *m_nameLbl = nullptr;
    ui::ImageView *m_lzImageView = nullptr;
    BaseLabel *m_timeLbl = nullptr;
    ui::ImageView *m_commentsImage = nullptr;
    ui::Button *m_garbage = nullptr;
    LineView *m_headline = nullptr;
    ui::View *m_headView = nullptr;
    LineView *m_hline = nullptr;
    QPointer<ui::RichTextView> m_coreTextView;
    ui::View *m_imageSubView = nullptr;
    std::array<ui::ImageView *, PictureCount> m_pictureViews{};
    ui::View *m_showOperationBtn = nullptr;
    QPointer<ui::Button> m_moreLink;
    std::vector<QPointer<ui::ImageView>> m_bundlePictures;
    std::vector<QPointer<ui::LinkButton>> m_linkButtons;
    std::vector<QPointer<LineView>> m_dividers;
    std::vector<QPointer<ui::Button>> m_moreButtons;
    std::vector<QPointer<ui::ImageView>> m_arrows;
    QPointer<ui::ImageView> m_infoArrow;
    fnd::Timer *m_infoTimer = nullptr;
    QStringList m_infomationName;
    int m_infomationNameIndex = 0;
    ui::Rect m_dtLineFrame;
    Floor m_saveData;
    int m_tempTag = 0;
    QStringList m_imgsArray;
    bool m_isDetail = false;
    bool m_ishighlighted = false;
    bool m_tapInstalled = false;

    fnd::WeakDelegate<VZFeedCommentCellDelegate> m_delegate;
};
