#pragma once

#include "comment/KXCommentPictures.h"
#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/BaseTableViewCell.h"

#include "foundation/WeakDelegate.h"
#include "ui/Geometry.h"
#include "ui/richtext/RichTextViewDelegate.h"
#include "ui/table/IndexPath.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>

class AvatarButton;
class BaseLabel;
class FeedTopicCommendCellDelegate;
class KXFrameView;
class LineView;
class NewsHotCommentModelData;
class NewsHotCommentModelDataParent;

namespace ui {
class Button;
class GestureRecognizer;
class RichTextView;
}

// The row of one comment on a news item, a match or a live room: the author
// (avatar, name, relative time), the like icon and count, and the comment's
// rich text, which ends in a tinted box quoting the comment it answers. The
// record renders its own text; the cell shows it, supplies the views of its
// links and attachments, and reports every touch to its delegate, telling
// the comment, the quoted comment, both authors and the like area apart.
class FeedTopicCommendCell : public BaseTableViewCell,
                             public ui::RichTextViewDelegate,
                             public ZKFacebookImageViewerDatasource {
    Q_OBJECT

public:
    using Record = std::shared_ptr<NewsHotCommentModelData>;

    explicit FeedTopicCommendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  const QString &reuseIdentifier = QString());
    ~FeedTopicCommendCell() override;

    // Shows the record (a Record inside the any; anything else shows nothing).
    // Owners set indexPath and delegate before.
    void setData(std::any record) override;
    void setData(const Record &record);
    const Record &hotCommendData() const { return m_hotCommendData; }

    // The stored row height once a cell has shown the record, else an estimate.
    static double cellHeight(const std::any &record);
    static double cellHeight(const NewsHotCommentModelData &record);

    // After the owner raised good_count (and set is_up): the new count with
    // the icon left of it and the tap animation. The icon's selected look
    // waits for the next setData().
    void praiseCommend();
    // The icon unselected and the count laid out from good_count again.
    void unPraiseCommend();
    // Ends the long-press highlight of the comment and the quoted comment.
    void clearHighlightStatus();
    // Empties what a record put into the row.
    void recoverCell();

    void viewSwitchTheme() override;

    // Not owned; a delegate that is a QObject is forgotten when destroyed.
    FeedTopicCommendCellDelegate *delegate() const;
    void setDelegate(FeedTopicCommendCellDelegate *delegate);
    ui::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const ui::IndexPath &indexPath) { m_indexPath = indexPath; }

    // Addresses of this comment's pictures that open the viewer, in text order.
    const QStringList &imgsArray() const { return m_pictures.urls(); }

    // --- Rich text, frames and viewer ------------------------------------------------
    ui::View *viewForAttachment(ui::RichTextContentView &view, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                const ui::Rect &frame) override;
    ui::View *viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run) override;
    // A frame's page has loaded: its placeholder goes.
    void webViewDidFinishLoad(KXFrameView *webView);
    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;

    // --- Parts ----------------------------------------------------------------------
    AvatarButton *avatarButton() const { return m_avatarButton; }
    BaseLabel *nameLbl() const { return m_nameLbl; }
    BaseLabel *timeLabel() const { return m_timeLabel; }
    ui::Button *headBtn() const { return m_headBtn; }
    BaseLabel *goodsNumberLabel() const { return m_goodsNumberLabel; }
    ui::Button *goodBtn() const { return m_goodBtn; }
    ui::Button *bigGoodBtn() const { return m_bigGoodBtn; }
    ui::View *showReplyBtn() const { return m_showReplyBtn; }
    ui::RichTextView *coreTextContentView() const { return m_coreTextContentView; }
    LineView *separatorLine() const { return m_separatorLine; }

    // --- Actions (what the touches run) --------------------------------------------
    void goodBtnClicked();
    void onTouchHead();
    void userNameBtnClicked();
    void linkPushed();
    void spaceViewTap();
    void spaceViewLongPress(ui::GestureRecognizer &gesture);
    void showGestureRecognizeForTap(ui::GestureRecognizer &gesture);
    void showGestureRecognizeForLongPress(ui::GestureRecognizer &gesture);
    // Whom a touch at `point` (in the rich-text view) belongs to: without a
    // quoted comment always the comment; with one, only the first paragraph.
    void recognizeWithGesture(ui::Point point, const std::function<void(ui::Point)> &topLevelCommend,
                              const std::function<void(ui::Point)> &subCommend);

    // The width of the rich text: W - 2 x 0.04 W - 30 - 0.02666666666666667 W.
    static double contentWidth();
    // The point reported for a touch on the gap view.
    static constexpr ui::Point SpaceViewTapPoint{105, 10};

private:
    void applyTheme();
    void layoutGoodCount(bool selectByRecord);
    void placeGoodIcon(double countLeft, bool hasCount);
    void longPressComment(ui::Point point);
    void longPressParent(ui::Point point);
    std::shared_ptr<NewsHotCommentModelDataParent> shownParent() const;
    bool hasParent() const;
    template <class Interface>
    Interface *answering() const;

    AvatarButton *m_avatarButton = nullptr;
    BaseLabel *m_nameLbl = nullptr;
    BaseLabel *m_timeLabel = nullptr;
    ui::Button *m_headBtn = nullptr;
    BaseLabel *m_goodsNumberLabel = nullptr;
    ui::Button *m_goodBtn = nullptr;
    ui::Button *m_bigGoodBtn = nullptr;
    ui::View *m_showReplyBtn = nullptr;
    ui::RichTextView *m_coreTextContentView = nullptr;
    LineView *m_separatorLine = nullptr;

    ui::IndexPath m_indexPath;
    fnd::WeakDelegate<FeedTopicCommendCellDelegate> m_delegate;
    KXCommentPictures m_pictures;
    Record m_hotCommendData;
};
