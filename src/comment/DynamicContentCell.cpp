/*
 * Shows one reply as rich text and hands what the user does on it to the owner's blocks. setData
 * replaces the text view for each reply it accepts, and that view then asks viewForLink and
 * viewForAttachment for the views to place on links and pictures. Those views report back here: a
 * link push ends in the user block, and a viewer picture uses this cell as its source through
 * m_pictures. Taps and long presses pass on m_saveData, the reply last shown. A theme switch
 * parses the record again and takes the same path through setData.
 */
#include "comment/DynamicContentCell.h"

#include "comment/ImageViewZKFacebookImageViewer.h"
#include "comment/model/KXEmoji.h"
#include "comment/KXFrameView.h"
#include "comment/ZKFacebookImageViewer.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "widgets/KXAlertView.h"

#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"

#include <QColor>

namespace {

// A starting height only: setData gives the view its real height from the record before it
// returns.
constexpr double kDynamicContentCellInitialTextHeight = 10;
// A short name makes a small link, so its button asks for a touch area of at least 25 by 25
// points.
const ui::Size kDynamicContentCellLinkHitSize(25, 25);

const QString kDynamicContentCellBackgroundKey = QStringLiteral("B2");
const QString kDynamicContentCellMarkedKey = QStringLiteral("B8");
const QString kDynamicContentCellHighlightKey = QStringLiteral("B8");

const QString kDynamicContentCellDeleteTitle = QStringLiteral("确定删除此回复?");
const QString kDynamicContentCellCancel = QStringLiteral("取消");
const QString kDynamicContentCellConfirm = QStringLiteral("确定");

const QString kDynamicContentCellLocalName = QStringLiteral("local");
const QString kDynamicContentCellEmojiName = QStringLiteral("emoji");
// The picture of the thread starter's mark sits higher in its line box than a face.
const QString kDynamicContentCellPosterMarkPicture = QStringLiteral("内容po");

} // namespace

DynamicContentCell::DynamicContentCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    initUI();
}

DynamicContentCell::~DynamicContentCell()
{
    // The text view may outlive this part of the cell by a moment (a
    // detached view goes on the next loop turn): it must not ask us then.
    if (m_content)
        m_content->setDelegate(nullptr);
}

void DynamicContentCell::initUI()
{
    // Read once, when the cell is made. The text width and the spacer both use this stored value,
    // so a later change of screen size does not reach an existing cell.
    m_screenWidth = ui::Screen::bounds().size.width;
    kxconfig::setConfigBackground(contentView(), kDynamicContentCellBackgroundKey);
    if (!m_headView) {
        m_headView = new ui::View(ui::Rect(0, 0, m_screenWidth, FirstRowSpace));
        m_headView->setBackgroundColor(Qt::transparent);
        contentView()->addSubview(m_headView);
    }
}

ui::RichTextView *DynamicContentCell::content() const { return m_content; }

ui::View *DynamicContentCell::headView() const { return m_headView; }

void DynamicContentCell::setData(std::any record)
{
    // The base gets the record whatever its type. The cast below matches the exact type only: a
    // raw pointer or a shared_ptr to a const record leaves the row as it was.
    BaseTableViewCell::setData(record);
    if (const auto *reply = std::any_cast<Reply>(&record))
        setData(*reply);
}

void DynamicContentCell::setData(const Reply &reply)
{
    // A null reply returns before anything is touched, so the reply shown earlier and m_saveData
    // both stay.
    if (!reply)
        return;
    // On a screen 320 wide this leaves 320 - 55 - 10 = 255 points.
    const double textWidth = m_screenWidth - ContentLeft - ContentRightInset;

    if (m_content) {
        // The old view may live on for a moment after removal. If it could still ask for picture
        // views, its pictures would mix with those of the new reply in m_pictures.
        m_content->setDelegate(nullptr);
        m_content->removeFromSuperview();
    }
    m_content = new ui::RichTextView(ui::Rect(ContentLeft, 0, textWidth, kDynamicContentCellInitialTextHeight));
    m_content->setScrollEnabled(false);
    // Set before the text, so that questions about links and pictures come here as soon as the
    // layout raises them.
    m_content->setDelegate(this);
    m_content->setBackgroundColor(Qt::transparent);
    // The whole row answers taps; one recogniser serves every reply shown.
    if (!m_tapInstalled) {
        contentView()->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { onTapContent(); }));
        m_tapInstalled = true;
    }
    // The long press sits on the text view, so each new view needs its own; the tap above sits on
    // contentView, which stays.
    m_content->addGestureRecognizer(
        new ui::LongPressGestureRecognizer([this](ui::GestureRecognizer &r) { longPressTouch(r); }));
    contentView()->addSubview(m_content);

    m_saveData = reply;
    const double head = reply->first ? FirstRowSpace : 0;
    m_headView->setFrame(ui::Rect(0, 0, m_screenWidth, head));
    // Emptied before the new text goes in, so that no page of the previous reply is left in the
    // viewer.
    m_pictures.clear();

    m_content->setRichText(reply->attString);
    // Must agree with cellHeight. With a text 40 high on the first row, the text runs from y 10 to
    // 50 and the row is 40 + 7 + 10 = 57 high, which leaves 7 points clear below it.
    m_content->setFrame(ui::Rect(ContentLeft, head, textWidth, reply->contentSize.height));

    // Chosen on each call, not just for the marked reply, because a reused cell may still carry
    // the other background.
    kxconfig::setConfigBackground(contentView(), reply->isArgumentsSort == QLatin1String("1")
                                                     ? kDynamicContentCellMarkedKey
                                                     : kDynamicContentCellBackgroundKey);
}

double DynamicContentCell::cellHeight(const VZFeedDetailDataComments &reply)
{
    const double head = reply.first ? FirstRowSpace : 0;
    if (KXCommons::judgeNil(reply.content))
        return head;
    return reply.contentSize.height + RowBottomSpace + head;
}

double DynamicContentCell::cellHeight(const std::any &record)
{
    // The pointer form of any_cast gives null instead of throwing, and the second test catches a
    // Reply that holds no record. Either way the height is 0.
    if (const auto *reply = std::any_cast<Reply>(&record); reply && *reply)
        return cellHeight(**reply);
    return 0;
}

void DynamicContentCell::setIsHighted(bool highlighted)
{
    m_isHighted = highlighted;
    if (!m_content)
        return;
    // Only the text view is coloured. Once it is transparent again, the row background chosen in
    // setData shows through.
    if (highlighted) {
        kxconfig::setConfigBackground(m_content, kDynamicContentCellHighlightKey);
    } else {
        kxconfig::setConfigBackground(m_content, QString());
        m_content->setBackgroundColor(Qt::transparent);
    }
}

void DynamicContentCell::deleArgumentsFunc()
{
    KXAlertView *alert = KXAlertView::alertTitle(kDynamicContentCellDeleteTitle, {});
    alert->addButton(kDynamicContentCellCancel, {});
    // Covers a cell destroyed while the alert is open: the confirm button then closes the alert
    // and does nothing more.
    QPointer<DynamicContentCell> self(this);
    alert->addButton(kDynamicContentCellConfirm, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self && self->m_deleFunc)
            self->m_deleFunc(self->m_saveData);
    });
    alert->show();
}

void DynamicContentCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    if (!m_saveData)
        return;
    // The record's text carries the old theme's colours.
    m_saveData->htmlParse();
    // Passes a copy, because setData takes its argument by reference and assigns m_saveData while
    // still reading that argument.
    setData(Reply(m_saveData));
}

ui::View *DynamicContentCell::viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run)
{
    auto *button = new ui::LinkButton(run.frame, run.url, run.identifier);
    button->setMinimumHitSize(kDynamicContentCellLinkHitSize);
    // The button covers the link with a picture of the same piece of text, plain in the normal
    // state and drawn with highlighted links while pressed.
    button->setImage(view.imageForFrame(run.frame), ui::ControlStateNormal);
    ui::RichTextDrawingOptions pressed;
    pressed.highlightLinks = true;
    button->setImage(view.imageForFrame(run.frame, pressed), ui::ControlStateHighlighted);
    // Copied out, since run is only a reference for this call and the tap comes later.
    const QString url = run.url;
    button->addTarget(ui::TouchUpInside, this, [this, url] { linkPushed(url); });
    return button;
}

ui::View *DynamicContentCell::viewForAttachment(ui::RichTextContentView &, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                                const ui::Rect &frame)
{
    if (!attachment)
        return nullptr;
    switch (attachment->kind()) {
    case ui::HtmlAttachment::Kind::Image:
        return imageAttachmentView(*attachment, frame);
    case ui::HtmlAttachment::Kind::Frame:
        return frameAttachmentView(*attachment, frame);
    // Object attachments get no view, the same answer as for a missing attachment.
    case ui::HtmlAttachment::Kind::Object:
        break;
    }
    return nullptr;
}

ui::View *DynamicContentCell::imageAttachmentView(const ui::HtmlAttachment &attachment, const ui::Rect &frame)
{
    auto *image = new ui::ImageView(frame);
    image->setClipsToBounds(false);
    // The name attribute decides how src is read: as the name of a local image, as a key into the
    // emoji table, or as a web address.
    const QString name = attachment.attribute(QStringLiteral("name"));
    const QString src = attachment.contentUrl();
    if (name == kDynamicContentCellLocalName) {
        image->setImage(ui::imageNamed(src));
    } else if (name == kDynamicContentCellEmojiName) {
        const auto &pictures = KXEmoji::getEmoji();
        image->setImage(pictures.value(src));
        // Moves the picture down from the place the text reserved: a face at y 20 lands at 23, the
        // thread starter's mark at 22.
        const double drop = src.contains(kDynamicContentCellPosterMarkPicture) ? PosterMarkDrop : EmojiDrop;
        image->setFrame(frame.offsetBy(0, drop));
    } else {
        kxwebimage::kx_setImageWithURL(image, src, KXPlaceholderTypePictureMedium);
        // Only pictures that pass this test ask m_pictures for an index, so the others take no
        // page in the viewer.
        if (KXCommentPictures::opensViewer(frame, src))
            ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(image, this,
                                                                           m_pictures.indexFor(&attachment, src));
    }
    return image;
}

ui::View *DynamicContentCell::frameAttachmentView(const ui::HtmlAttachment &attachment, const ui::Rect &frame)
{
    auto *player = new KXFrameView(frame);
    // Set before loading starts, so that the end of the load finds the handler in place.
    player->setLoadFinished([](KXFrameView *view) { view->removePlaceholder(); });
    player->loadAttachment(attachment);
    player->addPlaceholder();
    return player;
}

void DynamicContentCell::onTapContent()
{
    // The recogniser is installed by setData, past its null check, so a tap always has a stored
    // reply to pass.
    if (m_callBack)
        m_callBack(m_saveData);
}

void DynamicContentCell::longPressTouch(ui::GestureRecognizer &recognizer)
{
    // The recogniser can report further states for the same press; acting on Began alone runs the
    // block once per press.
    if (recognizer.state() != ui::GestureRecognizer::State::Began || !m_longTouch)
        return;
    // Only the across position matters to the menu the owner shows.
    const ui::Point at = recognizer.locationInView(m_content);
    m_longTouch(m_saveData, this, ui::Point(at.x, 0));
}

void DynamicContentCell::linkPushed(const QString &url)
{
    if (m_userFunc)
        m_userFunc(QStringLiteral("%1").arg(url));
}

// This and the next two functions answer from m_pictures, which setData clears, so an index holds
// only for the reply it was given out for.
int DynamicContentCell::numberImagesForImageViewer(ZKFacebookImageViewer &) { return m_pictures.count(); }

QUrl DynamicContentCell::imageURLAtIndex(int index, ZKFacebookImageViewer &) { return m_pictures.urlAt(index); }

ui::Image DynamicContentCell::imageDefaultAtIndex(int index, ZKFacebookImageViewer &)
{
    return m_pictures.placeholderAt(index);
}
