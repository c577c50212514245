/*
 * Draws one comment row from either of two record kinds, a reply or a reminder, both handed over
 * inside a std::any. The type set beforehand decides which kind setData accepts; the matching show
 * method parses the record, fills the views and sizes the text. A reminder places its topic line
 * and separator itself, while a reply leaves them to layoutSubviews, which works upward from the
 * row's foot. The fixed heights used by cellHeight must therefore add up to the same layout. The
 * last accepted record is kept so that a theme switch can show it again.
 */
#include "usercenter/VZCommentListCell.h"

#include "post/model/VZPostListData.h"
#include "push/VZNotificationListData.h"

#include "comment/model/KXEmoji.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/RichTextView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

const QString kRowContentKey = QStringLiteral("B2");
const QString kRowReplyTitleKey = QStringLiteral("T2");
const QString kRowTopicBackKey = QStringLiteral("B5");
const QString kRowTopicTextKey = QStringLiteral("T6");
const QString kRowNameKey = QStringLiteral("T1");
const QString kRowTimeKey = QStringLiteral("T2");
const QString kRowLineKey = QStringLiteral("L3");
// A parent_id equal to this marks a reply that gets the topic's title and its floor number; other
// replies show topic_content and the time alone.
const QString kRowDirect = QStringLiteral("0");
const QString kRowPostTopic = QStringLiteral("  话题:%1");
const QString kRowFloorAndTime = QStringLiteral("第%1楼  %2");
const QString kRowAnswerTopic = QStringLiteral("  %1");
const QString kRowReminderTopic = QStringLiteral("  %1：");
const QString kRowNameAttribute = QStringLiteral("name");
const QString kRowEmojiName = QStringLiteral("emoji");
const QString kRowPosterMark = QStringLiteral("内容楼主");

constexpr int kRowAvatarPlaceholder = 2;
constexpr double kRowAvatarX = 12;
constexpr double kRowAvatarY = 12;
constexpr double kRowAvatarSide = 36;
constexpr double kRowTextX = 56;
constexpr double kRowNameY = 12;
constexpr double kRowNameHeight = 18;
constexpr double kRowNameFont = 14;
constexpr double kRowTimeY = 31;
constexpr double kRowTimeHeight = 15;
constexpr double kRowTimeFont = 11;
constexpr double kRowHeadHeight = 52;
constexpr double kRowMeasureHeight = 22;
constexpr double kRowReplyWidth = 40;
constexpr double kRowReplyHeight = 22;
constexpr double kRowReplyRight = 12;
// The text column is as wide as the records render it.
constexpr double kRowContentX = 48;
// The column starts at 48, so 12 points stay free on the right: on a 375-point screen it is 315
// wide and ends at 363.
constexpr double kRowContentSideMargins = 60;
constexpr double kRowContentY = 52;
constexpr double kRowContentExtra = 5;
constexpr double kRowTopicGap = 5;
constexpr double kRowTopicHeight = 31;
constexpr double kRowTopicFont = 15;
// With a topic line the distances add up to kRowWithTopic: 52 + 5 + 5 + 31 + 10 + 0.5 = 103.5 over
// the text. Changing one of them means changing that sum as well.
constexpr double kRowLineAfterTopic = 10;
constexpr double kRowLineAfterText = 15;
constexpr double kRowLineHeight = 0.5;
constexpr double kRowPosterMarkDrop = 2;
// Heights over the rendered text: with the topic line and without it.
constexpr double kRowWithTopic = 104 - 0.5;
// The sum without the topic line is 52 + 5 + 15 + 0.5 = 72.5.
constexpr double kRowWithoutTopic = 73 - 0.5;
constexpr double kRowUnknownHeight = 103.5;

using Reply = std::shared_ptr<VZPostListData>;
using Reminder = std::shared_ptr<VZNotificationListData>;

double screenWidth() { return ui::Screen::bounds().width(); }

qint64 number(const QString &text) { return kxscan::leadingInteger<qint64>(text); }

QString relativeTime(const QString &seconds) { return kxdate::formatteStringSince1970(double(number(seconds))); }

// Which status fields count depends on to_type: when it is not 0, either post status being 1 is
// enough; when it is 0, only topic_status matters. Both cellHeight and showReminder ask here, so
// the row's height and its layout cannot disagree about the topic line.
bool reminderShowsTopic(const VZNotificationListData &r)
{
    if (number(r.to_type) != 0)
        return number(r.topost_status) == 1 || number(r.frompost_status) == 1;
    return number(r.topic_status) == 1;
}

} // namespace

VZCommentListCell::VZCommentListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

// The text view holds this cell as its delegate, so the link is cut before the cell goes; a later
// request for an attachment view would otherwise reach a destroyed object.
VZCommentListCell::~VZCommentListCell()
{
    if (m_content)
        m_content->setDelegate(nullptr);
}

// Goes by the type held in the record, not by the cell's own type. The pointer form of any_cast
// gives null on a mismatch instead of throwing, so an unknown or null record falls through to the
// fixed height. Nothing is parsed here: contentSize has to be filled in before the height is asked
// for.
double VZCommentListCell::cellHeight(const std::any &record)
{
    if (const auto *reply = std::any_cast<Reply>(&record); reply && *reply)
        return (*reply)->contentSize.height + kRowWithTopic;
    // A text 40 high gives 143.5 with the topic line and 112.5 without it.
    if (const auto *reminder = std::any_cast<Reminder>(&record); reminder && *reminder)
        return (*reminder)->contentSize.height + (reminderShowsTopic(**reminder) ? kRowWithTopic : kRowWithoutTopic);
    return kRowUnknownHeight;
}

void VZCommentListCell::build()
{
    const double w = screenWidth();
    setBackgroundColor(Qt::transparent);
    contentView()->setFrame(ui::Rect(0, 0, w, kRowUnknownHeight));

    m_avatar = new ui::ImageView(ui::Rect(kRowAvatarX, kRowAvatarY, kRowAvatarSide, kRowAvatarSide));
    m_avatar->setCornerRadius(kRowAvatarSide / 2);
    m_avatar->setClipsToBounds(true);
    m_avatar->setImage(kxplaceholder::imageWithType(kRowAvatarPlaceholder));

    m_userName = new ui::Label();
    m_userName->setFrame(ui::Rect(kRowTextX, kRowNameY, w - kRowTextX - kRowReplyWidth, kRowNameHeight));
    m_userName->setFont(ui::Font::systemFont(kRowNameFont));
    m_userName->setBackgroundColor(Qt::transparent);

    m_floorAndTime = new ui::Label();
    m_floorAndTime->setFrame(ui::Rect(kRowTextX, kRowTimeY, w - kRowTextX - kRowReplyWidth, kRowTimeHeight));
    m_floorAndTime->setFont(ui::Font::systemFont(kRowTimeFont));
    m_floorAndTime->setBackgroundColor(Qt::transparent);

    m_headButton = new ui::Button();
    m_headButton->setFrame(ui::Rect(0, 0, kRowTextX, kRowHeadHeight));
    m_headButton->setBackgroundColor(Qt::transparent);
    m_headButton->addTarget(ui::TouchUpInside, this, [this] { toMyUserInfo(); });

    m_reCommentBtn = new ui::Button();
    m_reCommentBtn->setFrame(
        ui::Rect(w - kRowReplyWidth - kRowReplyRight, kRowNameY, kRowReplyWidth, kRowReplyHeight));
    m_reCommentBtn->setBackgroundColor(Qt::transparent);
    // setType(1) reveals this button but leaves its touches off, so it serves as a picture.
    m_reCommentBtn->setHidden(true);
    m_reCommentBtn->setUserInteractionEnabled(false);

    const double textWidth = w - kRowContentSideMargins;
    // The height starts at 0 and is set from each record's contentSize. Scrolling and touches are
    // switched off below, so the view acts as a plain block of text inside the row.
    m_content = new ui::RichTextView(ui::Rect(kRowContentX, kRowContentY, textWidth, 0));
    m_content->setScrollEnabled(false);
    m_content->setScrollsToTop(false);
    m_content->setUserInteractionEnabled(false);
    m_content->setBackgroundColor(Qt::transparent);
    m_content->setDelegate(this);

    m_topic = new ui::Label();
    m_topic->setFrame(ui::Rect(kRowContentX, kRowContentY + kRowContentExtra + kRowTopicGap, textWidth, kRowTopicHeight));
    m_topic->setFont(ui::Font::systemFont(kRowTopicFont));

    m_line = new LineView();
    m_line->setFrame(ui::Rect(0, kRowUnknownHeight - kRowLineHeight, w, kRowLineHeight));

    // The order is the stacking order: the transparent head button comes after the avatar and the
    // two labels, so it lies over them and receives their taps.
    for (ui::View *view : std::initializer_list<ui::View *>{m_avatar, m_userName, m_floorAndTime, m_headButton,
                                                            m_reCommentBtn, m_content, m_topic, m_line})
        contentView()->addSubview(view);

    // The topic line is one transparent button wide: it passes its touches
    // on, so a tap there selects the row like a tap on the text.
    m_topicBtn = new ui::Button();
    m_topicBtn->setFrame(m_topic->frame());
    m_topicBtn->setBackgroundColor(Qt::transparent);
    m_topicBtn->addTarget(ui::TouchUpInside, this, [this] { topicTapped(); });
    m_topicBtn->setUserInteractionEnabled(false);
    contentView()->addSubview(m_topicBtn);

    // Has to come last, because it colours views created above. No record is held yet, so it does
    // not go on to setData.
    viewSwitchTheme();
}

void VZCommentListCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(contentView(), kRowContentKey);
    m_reCommentBtn->setImage(ui::imageNamed(ReplyPicture), ui::ControlStateNormal);
    kxconfig::setConfigNText(m_reCommentBtn, kRowReplyTitleKey);
    kxconfig::setConfigBackground(m_topic, kRowTopicBackKey);
    kxconfig::setConfigText(m_topic, kRowTopicTextKey);
    kxconfig::setConfigText(m_userName, kRowNameKey);
    kxconfig::setConfigText(m_floorAndTime, kRowTimeKey);
    m_line->setConfigBackground(kRowLineKey);
    // Showing the record again repeats the parsing and refills the views. setData takes its
    // argument by value, so it works on a copy and can assign m_record meanwhile.
    if (m_record.has_value())
        setData(m_record);
}

// Call this before setData with the kind of record to come: type 0 accepts only replies, any other
// value only reminders.
void VZCommentListCell::setType(qint64 type)
{
    m_type = type;
    if (type == 1)
        m_reCommentBtn->setHidden(false);
}

void VZCommentListCell::setData(std::any record)
{
    const bool shown = m_type == 0 ? showReply(record) : showReminder(record);
    // A record of the wrong kind, or a null one, leaves the row and the remembered record as they
    // were.
    if (!shown)
        return;
    // Copied before the next line moves the record away.
    m_record = record;
    BaseTableViewCell::setData(std::move(record));
    // showReminder may have moved the topic line, so the button over it has to follow.
    m_topicBtn->setFrame(m_topic->frame());
    m_line->setConfigBackground(kRowLineKey);
    // Measures the name and time, so it must run after the show method has set both texts.
    placeHeadButton();
}

bool VZCommentListCell::showReply(const std::any &record)
{
    const auto *held = std::any_cast<Reply>(&record);
    if (!held || !*held)
        return false;
    VZPostListData &r = **held;
    // Must precede the reads of contentSize and attString below. The reference leads to the object
    // the caller shares, not to a copy.
    r.htmlParse();
    kxwebimage::kx_setImageWithURL(m_avatar, r.avatar_url, kRowAvatarPlaceholder);
    ui::Rect text = m_content->frame();
    text.size.height = r.contentSize.height + kRowContentExtra;
    m_content->setFrame(text);
    m_content->setRichText(r.attString);
    m_userName->setText(r.user_name);
    if (r.parent_id == kRowDirect) {
        m_topic->setText(kRowPostTopic.arg(r.topic_title));
        // Passing both values in one arg call fills the two places in a single pass, so a percent
        // sign in the floor text cannot be taken for a placeholder.
        m_floorAndTime->setText(kRowFloorAndTime.arg(r.floor, relativeTime(r.update_time)));
    } else {
        m_topic->setText(kRowAnswerTopic.arg(r.topic_content));
        m_floorAndTime->setText(relativeTime(r.update_time));
    }
    return true;
}

bool VZCommentListCell::showReminder(const std::any &record)
{
    const auto *held = std::any_cast<Reminder>(&record);
    if (!held || !*held)
        return false;
    VZNotificationListData &r = **held;
    r.htmlParse();
    kxwebimage::kx_setImageWithURL(m_avatar, r.from_user_avatar, kRowAvatarPlaceholder);
    ui::Rect text = m_content->frame();
    text.size.height = r.contentSize.height + kRowContentExtra;
    m_content->setFrame(text);
    m_content->setRichText(r.attString);
    const double w = screenWidth();
    // Both branches set the hidden state explicitly, because a reused cell may still carry the
    // other one from its previous record.
    if (reminderShowsTopic(r)) {
        m_topic->setHidden(false);
        // Only the user name goes through arg; the content is appended afterwards, so a "%1" typed
        // in a comment stays as it is.
        m_topic->setText(kRowReminderTopic.arg(r.topic_user_name) + r.to_content);
        ui::Rect topic = m_topic->frame();
        // For a text 40 high the text view ends at 52 + 45 = 97, the topic line runs from 102 to
        // 133 and the separator sits at 143, which matches the row height of 143.5.
        topic.origin.y = text.maxY() + kRowTopicGap;
        m_topic->setFrame(topic);
        m_line->setFrame(ui::Rect(0, topic.maxY() + kRowLineAfterTopic, w, kRowLineHeight));
    } else {
        m_topic->setHidden(true);
        // With the same text the separator lands at 97 + 15 = 112 and ends at 112.5, the height
        // cellHeight gives for this case.
        m_line->setFrame(ui::Rect(0, text.maxY() + kRowLineAfterText, w, kRowLineHeight));
    }
    // Tells layoutSubviews to leave these frames alone; it would otherwise move the topic line and
    // separator to positions counted from the row's foot.
    m_placedByRecord = true;
    m_userName->setText(r.from_username);
    m_floorAndTime->setText(relativeTime(r.update_time));
    return true;
}

// A reply row leaves the topic line and the separator where the row's
// layout puts them, at the foot of the row, whatever its height.
void VZCommentListCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    if (m_placedByRecord)
        return;
    const ui::Rect b = contentView()->bounds();
    const double lineY = b.height() - kRowLineHeight;
    m_line->setFrame(ui::Rect(0, lineY, b.width(), kRowLineHeight));
    ui::Rect topic = m_topic->frame();
    // Counts upward from the separator: in a row 143.5 high the line is at 143 and the topic at
    // 143 - 10 - 31 = 102, five points under a text 40 high, just as in a reminder.
    topic.origin.y = lineY - kRowLineAfterTopic - kRowTopicHeight;
    m_topic->setFrame(topic);
    m_topicBtn->setFrame(topic);
}

// Stretches the tap area from the row's left edge to the end of the longer text. The label's x is
// added because the button starts at 0: a name 80 wide and a time 60 wide give 80 + 56 = 136. The
// height stays as built.
void VZCommentListCell::placeHeadButton()
{
    const QSizeF bounds(screenWidth(), kRowMeasureHeight);
    const double name = kxstring::boundingRectWithSize(m_userName->text(), bounds, m_userName->font()).width();
    const double time = kxstring::boundingRectWithSize(m_floorAndTime->text(), bounds, m_floorAndTime->font()).width();
    ui::Rect head = m_headButton->frame();
    head.size.width = std::max(name, time) + m_userName->frame().x();
    m_headButton->setFrame(head);
}

void VZCommentListCell::toMyUserInfo()
{
    if (m_headClicked)
        m_headClicked();
}

// Hands over the last record setData accepted, still wrapped in its std::any, so the receiver must
// cast it to the right kind.
void VZCommentListCell::topicTapped()
{
    if (m_topicClick)
        m_topicClick(m_record);
}

// Supplies the views for pictures embedded in the text; a null result means that no view is
// offered for the attachment. Emoji are recognised by their name attribute and looked up by their
// content URL in the shared emoji table.
ui::View *VZCommentListCell::viewForAttachment(ui::RichTextContentView &, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                               const ui::Rect &frame)
{
    if (!attachment || attachment->kind() != ui::HtmlAttachment::Kind::Image)
        return nullptr;
    auto *view = new ui::ImageView(frame);
    if (attachment->attribute(kRowNameAttribute) != kRowEmojiName)
        return view;
    const QString src = attachment->contentUrl();
    view->setImage(KXEmoji::getEmoji().value(src));
    // This one picture is lowered by 2 points and keeps its size, so a frame at y 10 moves to 12.
    // The mark may stand anywhere in the source text.
    if (src.contains(kRowPosterMark))
        view->setFrame(ui::Rect(frame.x(), frame.y() + kRowPosterMarkDrop, frame.width(), frame.height()));
    return view;
}
