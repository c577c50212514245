#pragma once

#include "comment/KXCommentPictures.h"
#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/BaseTableViewCell.h"

#include "ui/Geometry.h"
#include "ui/richtext/RichTextViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>

class VZFeedDetailDataComments;

namespace ui {
class GestureRecognizer;
class ImageView;
class RichTextView;
class View;
}

// The row of one reply under a post floor: the reply's own rich text (its
// names are links to the people named) indented past the floor's avatar
// column, with views for its links and pictures. What the user does on it
// goes to the blocks its owner sets.
class DynamicContentCell : public BaseTableViewCell,
                           public ui::RichTextViewDelegate,
                           public ZKFacebookImageViewerDatasource {
    Q_OBJECT

public:
    using Reply = std::shared_ptr<VZFeedDetailDataComments>;
    using ReplyBlock = std::function<void(const Reply &reply)>;
    using LongTouchBlock = std::function<void(const Reply &reply, DynamicContentCell *cell, const ui::Point &point)>;
    using UserBlock = std::function<void(const QString &userId)>;

    explicit DynamicContentCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());
    ~DynamicContentCell() override;

    // Shows the reply: a fresh text view each time (without the highlight),
    // the spacer of the first row and the background of the reply the
    // screen was opened for. A record that is no reply shows nothing new.
    void setData(std::any record) override;
    void setData(const Reply &reply);
    const Reply &saveData() const { return m_saveData; }

    // 0 for a reply without text, else its text's height + 7; 10 more on the first row.
    static double cellHeight(const VZFeedDetailDataComments &reply);
    static double cellHeight(const std::any &record);

    ui::RichTextView *content() const;
    ui::View *headView() const;
    double screenWidth() const { return m_screenWidth; }
    // Addresses of the reply's large pictures, in the order the viewer pages them.
    const QStringList &imgsArray() const { return m_pictures.urls(); }

    // A tap anywhere on the row.
    ReplyBlock callBack() const { return m_callBack; }
    void setCallBack(ReplyBlock block) { m_callBack = std::move(block); }
    // A long press on the text, when it begins; the point's y is always 0.
    LongTouchBlock longTouch() const { return m_longTouch; }
    void setLongTouch(LongTouchBlock block) { m_longTouch = std::move(block); }
    // A tap on a name: the link's address, which is the user id of the person.
    UserBlock userFunc() const { return m_userFunc; }
    void setUserFunc(UserBlock block) { m_userFunc = std::move(block); }
    // A deletion the user confirmed in deleArgumentsFunc().
    ReplyBlock deleFunc() const { return m_deleFunc; }
    void setDeleFunc(ReplyBlock block) { m_deleFunc = std::move(block); }

    // The text's background in "B8" while the owner shows a menu for the row.
    bool isHighted() const { return m_isHighted; }
    void setIsHighted(bool highlighted);

    // Asks "确定删除此回复?" and runs deleFunc() with the reply on "确定".
    void deleArgumentsFunc();

    void viewSwitchTheme() override;

    // --- The rich-text view's questions ------------------------------------------------
    ui::View *viewForAttachment(ui::RichTextContentView &view, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                const ui::Rect &frame) override;
    ui::View *viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run) override;

    // --- The picture viewer's source: imgsArray() ---------------------------------------
    int numberImagesForImageViewer(ZKFacebookImageViewer &imageViewer) override;
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &imageViewer) override;

    // The text's left edge and the width it leaves on the right, in points.
    static constexpr double ContentLeft = 55;
    static constexpr double ContentRightInset = 10;
    static constexpr double FirstRowSpace = 10;
    static constexpr double RowBottomSpace = 7;
    // How far below its place on the line a picture of the text sits.
    static constexpr double PosterMarkDrop = 2;
    static constexpr double EmojiDrop = 3;

private:
    void initUI();
    void onTapContent();
    void longPressTouch(ui::GestureRecognizer &recognizer);
    void linkPushed(const QString &url);
    ui::View *imageAttachmentView(const ui::HtmlAttachment &attachment, const ui::Rect &frame);
    ui::View *frameAttachmentView(const ui::HtmlAttachment &attachment, const ui::Rect &frame);

    Reply m_saveData;
    QPointer<ui::RichTextView> m_content;
    QPointer<ui::View> m_headView;
    double m_screenWidth = 0;
    KXCommentPictures m_pictures;
    ReplyBlock m_callBack;
    LongTouchBlock m_longTouch;
    UserBlock m_userFunc;
    ReplyBlock m_deleFunc;
    bool m_isHighted = false;
    bool m_tapInstalled = false;
};
