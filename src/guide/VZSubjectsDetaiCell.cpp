/*
 * Lays out one fixed-height row of a subject's list and fills it from either of two record types.
 * The constructor builds the subviews once; setData then reduces the record it gets to the same
 * four strings and an icon state, so one shared ending fills the labels and buttons. Icon and
 * title depend on each other: placeIcon sizes the icon and moves the title to follow it. The name
 * of the last icon picture is kept so that a theme switch can look the picture up again.
 */
#include "guide/VZSubjectsDetaiCell.h"

#include "guide/model/VZSubjectDetailBlockDataBlock.h"

#include "community/model/VZFeedListData.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

constexpr double kSubjectRowMargin = 15;
constexpr double kSubjectRowIconTop = 18;
constexpr double kSubjectRowIconWidth = 14;
constexpr double kSubjectRowIconHeight = 10.5;
// A fraction of the screen width: 5 points on a 375-point screen, about 4.3 on a 320-point one.
constexpr double kSubjectRowGapFactor = 5.0 / 375;
constexpr double kSubjectRowTitleTop = 15;
constexpr double kSubjectRowTitleHeight = 16;
// Taken from the screen width to give the title's width, which placeIcon leaves alone. At 375
// points the title is 333 wide, so with icon and gap it runs from 34 to 367.
constexpr double kSubjectRowTitleRightInset = 42;
constexpr double kSubjectRowTitleFontSize = 15;
constexpr double kSubjectRowInfoTop = 40;
constexpr double kSubjectRowInfoHeight = 15;
constexpr double kSubjectRowInfoGap = 22;
constexpr double kSubjectRowInfoFontSize = 13;
constexpr double kSubjectRowCountTop = 40;
constexpr double kSubjectRowCountWidth = 67;
constexpr double kSubjectRowCountHeight = 20;
constexpr double kSubjectRowCountFontSize = 13;
constexpr double kSubjectRowCountTitleInset = 10;
// 63 plus the line's 0.5 makes RowHeight, 63.5, so the separator closes the row; these values have
// to change together.
constexpr double kSubjectRowSeparatorTop = 63;
constexpr double kSubjectRowSeparatorHeight = 0.5;

// Colour keys given to kxconfig while the row is built. applyTheme reads the background, label and
// count keys back from the views instead of naming them again.
const QString kSubjectRowContentKey = QStringLiteral("B2");
const QString kSubjectRowTitleKey = QStringLiteral("T3");
const QString kSubjectRowInfoKey = QStringLiteral("T2");
const QString kSubjectRowCountKey = QStringLiteral("T2");
const QString kSubjectRowLineKey = QStringLiteral("L1");

const QString kSubjectRowLikeImage = QStringLiteral("动态-赞-常态");
const QString kSubjectRowCommentImage = QStringLiteral("动态-评论");
const QString kSubjectRowPictureMark = QStringLiteral("攻略-玩法-图片");
const QString kSubjectRowVideoMark = QStringLiteral("攻略-玩法-视频");
const QString kSubjectRowZeroCount = QStringLiteral("0");
const QString kSubjectRowNoVideo = QStringLiteral("0");
const QString kSubjectRowTextMedia = QStringLiteral("0");
const QString kSubjectRowPictureMedia = QStringLiteral("1");
const QString kSubjectRowVideoMedia = QStringLiteral("2");
const QString kSubjectRowInfoFormat = QStringLiteral("%1 %2");

double subjectRowScreenWidth()
{
    return ui::Screen::bounds().width();
}

QString subjectRowAgeOf(const QString &seconds)
{
    return kxdate::formatteStringSince1970(double(kxscan::leadingInteger<long long>(seconds)));
}

// An any_cast matches the exact stored type, so a record held as its base pointer needs the second
// attempt with a dynamic cast. The result is null for another type and also for a stored null
// pointer; setData treats both as a record it can't show.
template <class T>
std::shared_ptr<T> subjectRowRecordAs(const std::any &record)
{
    if (const auto *own = std::any_cast<std::shared_ptr<T>>(&record))
        return *own;
    if (const auto *base = std::any_cast<std::shared_ptr<KBaseContent>>(&record))
        return std::dynamic_pointer_cast<T>(*base);
    return nullptr;
}

} // namespace

VZSubjectsDetaiCell::VZSubjectsDetaiCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

VZSubjectsDetaiCell::~VZSubjectsDetaiCell() = default;

double VZSubjectsDetaiCell::cellHeight(const std::any &)
{
    return RowHeight;
}

void VZSubjectsDetaiCell::build()
{
    const double w = subjectRowScreenWidth();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setFrame(ui::Rect(0, 0, w, RowHeight));
    setBackgroundColor(Qt::transparent);
    contentView()->setFrame(ui::Rect(0, 0, w, RowHeight));
    kxconfig::setConfigBackground(contentView(), kSubjectRowContentKey);

    m_typeIcon = new ui::ImageView(
        ui::Rect(kSubjectRowMargin, kSubjectRowIconTop, kSubjectRowIconWidth, kSubjectRowIconHeight));
    // Cuts the picture at the icon's frame, which placeIcon shrinks to nothing to hide it.
    m_typeIcon->setClipsToBounds(true);
    contentView()->addSubview(m_typeIcon);

    m_titleLabel = new BaseLabel(ui::Rect(kSubjectRowMargin, kSubjectRowTitleTop, w - kSubjectRowTitleRightInset,
                                          kSubjectRowTitleHeight));
    m_titleLabel->setFont(ui::Font::systemFont(kSubjectRowTitleFontSize));
    kxconfig::setConfigText(m_titleLabel, kSubjectRowTitleKey);
    contentView()->addSubview(m_titleLabel);

    // The count buttons come before the info label, whose width is taken from the like button's
    // left edge. At 375 points that edge is 241, so the label is 219 wide and ends at 234.
    m_likeButton = countButton(w - 2 * kSubjectRowCountWidth, kSubjectRowLikeImage);
    m_commentButton = countButton(w - kSubjectRowCountWidth, kSubjectRowCommentImage);

    m_infoLabel = new BaseLabel(ui::Rect(kSubjectRowMargin, kSubjectRowInfoTop,
                                         m_likeButton->frame().x() - kSubjectRowInfoGap, kSubjectRowInfoHeight));
    m_infoLabel->setFont(ui::Font::systemFont(kSubjectRowInfoFontSize));
    kxconfig::setConfigText(m_infoLabel, kSubjectRowInfoKey);
    contentView()->addSubview(m_infoLabel);

    m_separator = new LineView(ui::Rect(0, kSubjectRowSeparatorTop, w, kSubjectRowSeparatorHeight));
    kxconfig::setConfigBackground(m_separator, kSubjectRowLineKey);
    contentView()->addSubview(m_separator);
}

// Builds one of the two count columns at the given left edge, with a count of 0 until setData
// brings the real one.
ui::Button *VZSubjectsDetaiCell::countButton(double x, const QString &imageName)
{
    auto *button = new ui::Button(ui::Button::Type::Custom,
                                  ui::Rect(x, kSubjectRowCountTop, kSubjectRowCountWidth, kSubjectRowCountHeight));
    button->setImage(ui::imageNamed(imageName), ui::ControlStateNormal);
    button->setTitle(kSubjectRowZeroCount, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kSubjectRowCountFontSize));
    kxconfig::setConfigNText(button, kSubjectRowCountKey);
    ui::EdgeInsets insets;
    insets.left = kSubjectRowCountTitleInset;
    button->setTitleEdgeInsets(insets);
    // The counts are display only, so the button takes no taps of its own.
    button->setUserInteractionEnabled(false);
    contentView()->addSubview(button);
    return button;
}

// Collects the texts into locals first and touches the labels only once the record is known to be
// one of the two types. An unknown record returns before the base class stores it, so the stored
// record and the shown texts stay in step.
void VZSubjectsDetaiCell::setData(std::any record)
{
    QString title, info, likes, comments;
    if (const auto feed = subjectRowRecordAs<VZFeedListData>(record)) {
        // Pictures win over video: a post with an image count of 1 or more gets the picture mark
        // whatever has_video says.
        if (kxscan::leadingInteger<long long>(feed->image_count) >= 1) {
            placeIcon(true, true);
            setIconPicture(kSubjectRowPictureMark);
        } else if (feed->has_video == kSubjectRowNoVideo) {
            // With neither icon nor gap the title starts at the row margin, x 15.
            placeIcon(false, false);
        } else {
            placeIcon(true, true);
            setIconPicture(kSubjectRowVideoMark);
        }
        title = feed->title;
        // The two-argument form of arg fills both places in one pass, so a user name that itself
        // contains "%2" is not expanded.
        info = kSubjectRowInfoFormat.arg(feed->user_name, subjectRowAgeOf(feed->publish_time));
        likes = feed->good_count;
        comments = feed->comment_count;
    } else if (const auto block = subjectRowRecordAs<VZSubjectDetailBlockDataBlock>(record)) {
        if (block->media_type == kSubjectRowTextMedia) {
            // A text item hides the icon but keeps the gap: on a 375-point screen its title starts
            // at 20, not at 15 as for a post without media.
            placeIcon(false, true);
        } else {
            placeIcon(true, true);
            // Another media type keeps the picture the row had.
            if (block->media_type == kSubjectRowPictureMedia)
                setIconPicture(kSubjectRowPictureMark);
            else if (block->media_type == kSubjectRowVideoMedia)
                setIconPicture(kSubjectRowVideoMark);
        }
        title = block->title;
        info = kSubjectRowInfoFormat.arg(block->username, subjectRowAgeOf(block->create_time));
        likes = block->good_count;
        comments = block->comment_count;
    } else {
        return;
    }
    // The record is moved from here on; the strings above are copies and stay valid.
    BaseTableViewCell::setData(std::move(record));
    m_titleLabel->setText(title);
    m_infoLabel->setText(info);
    m_likeButton->setTitle(likes, ui::ControlStateNormal);
    m_commentButton->setTitle(comments, ui::ControlStateNormal);
}

// Hides the icon by giving it an empty size at an unchanged origin. The title's x is worked out
// anew from the icon's right edge, so a reused row doesn't drift: on a 375-point screen 29 + 5 =
// 34 with icon and gap, 15 + 5 = 20 with the gap alone.
void VZSubjectsDetaiCell::placeIcon(bool shown, bool gap)
{
    ui::Rect icon = m_typeIcon->frame();
    icon.size = shown ? ui::Size(kSubjectRowIconWidth, kSubjectRowIconHeight) : ui::Size();
    m_typeIcon->setFrame(icon);
    ui::Rect title = m_titleLabel->frame();
    title.origin.x = icon.maxX() + (gap ? subjectRowScreenWidth() * kSubjectRowGapFactor : 0);
    m_titleLabel->setFrame(title);
}

// Keeps the name beside the picture, since applyTheme needs it to load the picture again.
void VZSubjectsDetaiCell::setIconPicture(const QString &imageName)
{
    m_iconName = imageName;
    m_typeIcon->setImage(ui::imageNamed(imageName));
}

void VZSubjectsDetaiCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    applyTheme();
}

void VZSubjectsDetaiCell::applyTheme()
{
    // Setting a view's own stored key again makes kxconfig apply it under the current theme.
    kxconfig::setConfigBackground(contentView(), kxconfig::configBackground(contentView()));
    for (BaseLabel *label : {m_titleLabel, m_infoLabel})
        kxconfig::setConfigText(label, kxconfig::configText(label));
    m_likeButton->setImage(ui::imageNamed(kSubjectRowLikeImage), ui::ControlStateNormal);
    m_commentButton->setImage(ui::imageNamed(kSubjectRowCommentImage), ui::ControlStateNormal);
    for (ui::Button *button : {m_likeButton, m_commentButton})
        kxconfig::setConfigNText(button, kxconfig::configNText(button));
    // The name is empty until a record first sets a mark. A hidden icon may be given its picture
    // again here without showing, because its size stays empty.
    if (!m_iconName.isEmpty())
        m_typeIcon->setImage(ui::imageNamed(m_iconName));
}
