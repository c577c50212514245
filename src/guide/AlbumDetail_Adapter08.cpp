/*
 * Draws one post as a list row: an optional picture on the left, then title, text line, age, and
 * the like and comment counts. The constructor builds the views and awakeFromNib styles them;
 * setData then refills the same views for each post. It settles the picture first, since the text
 * column starts from the picture's frame, then stacks the texts downwards and takes the row's
 * height from the separator's place. That height is stored in the post itself, where the static
 * cellHeight finds it instead of its estimate. Picture loads finish on their own and check that
 * the row still shows the same post.
 */
#include "guide/AlbumDetail_Adapter08.h"

#include "community/model/VZFeedListData.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"
#include "widgets/RichTextLabel.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QSizeF>

#include <cmath>

namespace {

constexpr double kAlbumRowDesignWidth = 375;
constexpr double kAlbumRowPictureEdgeShare = 30;     // the picture's margin: W / 30
constexpr double kAlbumRowPictureInsetTop = 18.5;    // its top on an inset card
constexpr double kAlbumRowPictureWidth = 94;
constexpr double kAlbumRowPictureHeight = 70;
constexpr double kAlbumRowPictureCorner = 2;
constexpr double kAlbumRowCountButtonWidth = 53;
constexpr double kAlbumRowCountButtonHeight = 26.5;
constexpr double kAlbumRowCountFontSize = 12;
constexpr double kAlbumRowCountMeasureWidth = 200;
constexpr double kAlbumRowCountMeasureHeight = 1e7; // unbounded for one line
constexpr double kAlbumRowCountHeight = 13;
constexpr double kAlbumRowCountGap = 18;
constexpr double kAlbumRowCountExtra = 2;
constexpr double kAlbumRowTitleWidthShare = 0.787;
constexpr double kAlbumRowTitleInitialHeight = 10;
constexpr double kAlbumRowTitleFontSize = 17;
constexpr double kAlbumRowTitleTop = 15;
constexpr double kAlbumRowTitleHeight = 24;
constexpr double kAlbumRowPinnedShift = 6;
constexpr double kAlbumRowTextGap = 10;
constexpr double kAlbumRowRightMargin = 15;
constexpr double kAlbumRowContentGap = 5;
constexpr double kAlbumRowContentHeight = 15;
constexpr double kAlbumRowContentFontSize = 13;
constexpr double kAlbumRowTimeGap = 10;
constexpr double kAlbumRowTimeWidth = 150;
constexpr double kAlbumRowTimeHeight = 12;
constexpr double kAlbumRowTimeFontSize = 11;
constexpr double kAlbumRowLineGap = 10;
constexpr double kAlbumRowLineHeight = 1;
constexpr double kAlbumRowInset = 7;
constexpr int kAlbumRowCoverPlaceholder = 5;
constexpr int kAlbumRowRecommendType = 2;
// The estimate of a row without a picture, by its parts.
constexpr double kAlbumRowEstimateTitle = 20;
constexpr double kAlbumRowEstimateContent = 15;
constexpr double kAlbumRowEstimateTime = 12;

const QString kAlbumRowInsetKey = QStringLiteral("推荐列表背景缩进");
const QString kAlbumRowVideoMarkImage = QStringLiteral("推荐-视频图标");
const QString kAlbumRowPinnedImage = QStringLiteral("动态-顶");
const QString kAlbumRowNotPinned = QStringLiteral("0");
const QString kAlbumRowVideoMedia = QStringLiteral("2");
const QString kAlbumRowZero = QStringLiteral("0");
const QString kAlbumRowCommentTitle = QStringLiteral("评论  %1");
const QString kAlbumRowGoodTitle = QStringLiteral("赞  %1");

const QString kAlbumRowBackgroundKey = QStringLiteral("B2");
const QString kAlbumRowHighlightKey = QStringLiteral("B8");
const QString kAlbumRowTimeKey = QStringLiteral("T2");
const QString kAlbumRowCountKey = QStringLiteral("T2");
const QString kAlbumRowContentKey = QStringLiteral("T1");
const QString kAlbumRowUnreadTitleKey = QStringLiteral("T3");
const QString kAlbumRowReadTitleKey = QStringLiteral("T1");
const QString kAlbumRowLineKey = QStringLiteral("L1");

double albumRowScreenWidth()
{
    return ui::Screen::bounds().width();
}

// Lengths are given for a width of 375 and grow in proportion: 94 becomes 103.776 at 414.
double albumRowScaled(double w, double n)
{
    return n * w / kAlbumRowDesignWidth;
}

// Up to the next whole point; a length that is whole but for the rounding of
// its scaling stays where it is.
double albumRowCeilPoint(double length)
{
    return std::ceil(length - 1e-9);
}

// A width of 375 gives 12.5 and so 13; 414 gives 13.8 and so 14.
double albumRowPictureEdge(double w)
{
    return albumRowCeilPoint(w / kAlbumRowPictureEdgeShare);
}

double albumRowDevicePixel()
{
    return 1.0 / ui::Screen::scale();
}

long long albumRowIntegerValue(const QString &text)
{
    return kxscan::leadingInteger<long long>(text);
}

// A text read as a flag the way the configuration's texts are: "YES",
// "true", any number but zero; blanks, signs and leading zeros skipped.
bool albumRowBoolValue(const QString &text)
{
    qsizetype i = kxscan::skipSpace(text);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    // " -07" gets as far as the 7 and is true; "000" runs out of text and is false.
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// A missing value counts as not pinned; any text other than "0" counts as pinned.
bool albumRowIsPinned(const VZFeedListData &record)
{
    return !KXCommons::judgeNil(record.sticky_type) && record.sticky_type != kAlbumRowNotPinned;
}

bool albumRowHasCovers(const VZFeedListData &record)
{
    return !record.recommend_covers.isEmpty();
}

QString albumRowFirstCover(const VZFeedListData &record)
{
    // Looks at the first item alone: if that is not a text the result is empty, even when a later
    // item is one.
    for (const KXArray::Item &item : record.recommend_covers) {
        if (item.isText())
            return item.text();
        break;
    }
    return QString();
}

// The seconds the row's age counts from: a recommended post's recommending
// (or its last reply), any other post's publishing.
QString albumRowShownTime(const VZFeedListData &record)
{
    if (albumRowIntegerValue(record.type) == kAlbumRowRecommendType)
        return KXCommons::judgeNil(record.recommend_time) ? record.reply_time : record.recommend_time;
    return record.publish_time;
}

// Has to measure in the font size the count buttons use, since layoutCounts builds their frames
// from this width.
double albumRowCountTitleWidth(const QString &title)
{
    return kxstring::boundingRectWithSize(title, QSizeF(kAlbumRowCountMeasureWidth, kAlbumRowCountMeasureHeight),
                                          ui::Font::systemFont(kAlbumRowCountFontSize))
        .width();
}

// any_cast matches the stored type exactly and does not follow inheritance, so the post's own
// pointer type and its base's are tried in turn. Casting the base pointer down gives null for
// content of another kind.
std::shared_ptr<VZFeedListData> albumRowFeedOf(const std::any &record)
{
    if (const auto *feed = std::any_cast<std::shared_ptr<VZFeedListData>>(&record))
        return *feed;
    if (const auto *content = std::any_cast<std::shared_ptr<KBaseContent>>(&record))
        return std::dynamic_pointer_cast<VZFeedListData>(*content);
    return nullptr;
}

} // namespace

AlbumDetail_Adapter08::AlbumDetail_Adapter08(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    // Set first because placePicture and buttonInit scale by it before awakeFromNib assigns it
    // again.
    m_width = albumRowScreenWidth();
    // No post is known yet, so this is the estimate for a row without a picture.
    setFrame(ui::Rect(0, 0, m_width, cellHeight(Record())));
    contentView()->setFrame(frame());
    // What the designed layout holds; the rest is placed in awakeFromNib and per record.
    m_recommendImage = new ui::ImageView();
    contentView()->addSubview(m_recommendImage);
    m_videoImage = new ui::ImageView();
    m_videoImage->setHidden(true);
    contentView()->addSubview(m_videoImage);
    m_timeLbl = new ui::Label(ui::Rect(0, 0, kAlbumRowTimeWidth, kAlbumRowTimeHeight));
    m_timeLbl->setFont(ui::Font::systemFont(kAlbumRowTimeFontSize));
    contentView()->addSubview(m_timeLbl);
    m_contentLbl = new ui::Label();
    m_contentLbl->setFont(ui::Font::systemFont(kAlbumRowContentFontSize));
    m_contentLbl->setNumberOfLines(1);
    contentView()->addSubview(m_contentLbl);
    m_hline = new LineView(ui::Rect(0, 0, m_width, kAlbumRowLineHeight));
    contentView()->addSubview(m_hline);
    // Follows the creation of the views above, which it styles without checking for null.
    AlbumDetail_Adapter08::awakeFromNib();
}

AlbumDetail_Adapter08::~AlbumDetail_Adapter08() = default;

// The static runs the registration on the first call and hands the same result to later ones.
bool AlbumDetail_Adapter08::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<AlbumDetail_Adapter08, ui::TableViewCell>(
        QStringLiteral("AlbumDetail_Adapter08"));
    return registered;
}

bool AlbumDetail_Adapter08::usesInsetBackground()
{
    return albumRowBoolValue(KXAppEngine::stringForSystemKey(kAlbumRowInsetKey));
}

// Runs once per row, as each run creates new views. It builds what the constructor left out,
// attaches the colour keys and settles which view lies above which.
void AlbumDetail_Adapter08::awakeFromNib()
{
    const double w = albumRowScreenWidth();
    // Stored ahead of placePicture, which picks the picture's top by it.
    m_inset = usesInsetBackground();
    if (m_inset) {
        // The height stays 0 until setData knows the row's. Index 0 puts the card beneath the rest
        // of the content.
        m_backgroundView = new ui::ImageView(ui::Rect(kAlbumRowInset, kAlbumRowInset, w - 2 * kAlbumRowInset, 0));
        m_backgroundView->setBackgroundColor(Qt::transparent);
        contentView()->insertSubviewAtIndex(m_backgroundView, 0);
    }
    placePicture();

    kxconfig::setConfigText(m_timeLbl, kAlbumRowTimeKey);
    m_timeLbl->setBackgroundColor(Qt::transparent);
    m_goodBtn = buttonInit();
    m_argugmentBtn = buttonInit();
    kxconfig::setConfigBackground(contentView(), kAlbumRowBackgroundKey);

    m_titleLbl = new RichTextLabel(ui::Rect(0, 0, kAlbumRowTitleWidthShare * w, kAlbumRowTitleInitialHeight));
    m_titleLbl->setUserInteractionEnabled(false);
    m_titleLbl->setBackgroundColor(Qt::transparent);
    m_titleLbl->setFont(ui::Font::systemFont(kAlbumRowTitleFontSize));
    // The key is kept beside the colour so that applyTheme can look the colour up again.
    m_titleKey = kAlbumRowUnreadTitleKey;
    m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(m_titleKey));
    contentView()->addSubview(m_titleLbl);

    kxconfig::setConfigText(m_contentLbl, kAlbumRowContentKey);
    m_width = w;
    m_videoImage->setImage(ui::imageNamed(kAlbumRowVideoMarkImage));
    ui::Rect mark = m_videoImage->frame();
    // Size before centre: resizing from a fixed origin moves the centre, so the other order would
    // leave the mark off the picture's middle.
    mark.size = m_videoImage->image().size();
    m_videoImage->setFrame(mark);
    m_videoImage->setCenter(m_recommendImage->center());
    m_recommendImage->setClipsToBounds(true);
    kxconfig::setConfigBackground(m_hline, kAlbumRowLineKey);

    // Under the row's content while the finger is on it.
    m_highlightView = new ui::View(ui::Rect(0, 0, w, 0));
    m_highlightView->setHidden(true);
    kxconfig::setConfigBackground(m_highlightView, kAlbumRowHighlightKey);
    // Index 1 keeps it above the card at 0 and below the labels.
    contentView()->insertSubviewAtIndex(m_highlightView, 1);

    m_recommendImage->setCornerRadius(kAlbumRowPictureCorner);
    contentView()->bringSubviewToFront(m_recommendImage);
    for (ui::Button *button : {m_goodBtn, m_argugmentBtn}) {
        button->titleLabel()->setFont(ui::Font::systemFont(kAlbumRowCountFontSize));
        kxconfig::setConfigText(button->titleLabel(), kAlbumRowCountKey);
    }
    setAutoHighlightedView(m_highlightView);
    // Has to follow the raising of the picture, which would otherwise cover the mark.
    contentView()->bringSubviewToFront(m_videoImage);
}

// The size is provisional, since layoutCounts sets the frame for each post. Interaction is off
// because the button just displays a count.
ui::Button *AlbumDetail_Adapter08::buttonInit()
{
    auto *button = new ui::Button(ui::Button::Type::Custom,
                                  ui::Rect(0, 0, albumRowScaled(m_width, kAlbumRowCountButtonWidth), albumRowScaled(m_width, kAlbumRowCountButtonHeight)));
    button->setUserInteractionEnabled(false);
    button->titleLabel()->setFont(ui::Font::systemFont(kAlbumRowCountFontSize));
    kxconfig::setConfigNText(button, kAlbumRowCountKey);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    contentView()->addSubview(button);
    return button;
}

// The picture's place by the inset setting; the mark stays on its centre.
void AlbumDetail_Adapter08::placePicture()
{
    const double w = m_width;
    const double edge = albumRowPictureEdge(w);
    // At a width of 375 the top is 13 on a plain row and 19, up from 18.5, on an inset one, whose
    // card itself starts at 7.
    const double y = m_inset ? albumRowCeilPoint(albumRowScaled(w, kAlbumRowPictureInsetTop)) : edge;
    m_recommendImage->setFrame(ui::Rect(edge, y, albumRowScaled(w, kAlbumRowPictureWidth), albumRowScaled(w, kAlbumRowPictureHeight)));
    if (m_videoImage)
        m_videoImage->setCenter(m_recommendImage->center());
}

// A value that holds no post turns into null here and gets the estimate for a row without a
// picture.
double AlbumDetail_Adapter08::cellHeight(const std::any &record)
{
    return cellHeight(albumRowFeedOf(record));
}

// A height stored by setData wins; until then this is an estimate. At width 375 and scale 2, a
// post with covers gives 13 + 70 + 13 + 0.5 = 96.5 and one without gives 35 + 25 + 22 + 10 + 0.5 =
// 92.5.
double AlbumDetail_Adapter08::cellHeight(const Record &record)
{
    if (record && record->cellHeight > 0)
        return record->cellHeight;
    const double w = albumRowScreenWidth();
    if (record && albumRowHasCovers(*record))
        return albumRowPictureEdge(w) + albumRowScaled(w, kAlbumRowPictureHeight) + albumRowPictureEdge(w) + albumRowDevicePixel();
    return (albumRowScaled(w, kAlbumRowTitleTop) + kAlbumRowEstimateTitle) + (albumRowScaled(w, kAlbumRowTextGap) + kAlbumRowEstimateContent) +
           (albumRowScaled(w, kAlbumRowTimeGap) + kAlbumRowEstimateTime) + albumRowCeilPoint(albumRowScaled(w, kAlbumRowLineGap)) + albumRowDevicePixel();
}

void AlbumDetail_Adapter08::setData(std::any record)
{
    // The typed pointer is taken before the move, so the base class receives the original value
    // and the row still has the post. A value that holds no post leaves the row as it is.
    if (const Record feed = albumRowFeedOf(record)) {
        BaseTableViewCell::setData(std::move(record));
        setData(feed);
    }
}

// Also writes to the shared post: isRead, a "0" for an empty good_count, an empty text for a
// missing title, and cellHeight.
void AlbumDetail_Adapter08::setData(const Record &record)
{
    if (!record)
        return;
    const double w = m_width;
    // Stored before a load starts, because the load callbacks compare their cover with the one in
    // m_saveData.
    m_saveData = record;
    // Without this a reused row would carry over the pinned mark of its former post.
    m_imageArray.clear();

    record->isRead = KXCommons::checkHaveRead(record->id);
    m_titleKey = record->isRead ? kAlbumRowReadTitleKey : kAlbumRowUnreadTitleKey;
    m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(m_titleKey));
    if (record->good_count.isEmpty())
        record->good_count = kAlbumRowZero;

    m_timeLbl->setText(kxdate::formatteStringSince1970(double(albumRowIntegerValue(albumRowShownTime(*record)))));
    // Has to run before the picture's frame is read below: it restores that frame for a post with
    // a picture and shrinks it to nothing for one without.
    addDataToImages(record);

    const bool pinned = albumRowIsPinned(*record);
    if (pinned)
        m_imageArray.append(ui::imageNamed(kAlbumRowPinnedImage));
    m_titleLbl->setImagesArray(std::vector<ui::Image>(m_imageArray.begin(), m_imageArray.end()));
    if (KXCommons::judgeNil(record->title))
        record->title = QStringLiteral("");
    m_titleLbl->setText(ui::AttributedString(record->title));
    m_contentLbl->setText(record->content);

    const ui::Rect picture = m_recommendImage->frame();
    const bool hasPicture = albumRowHasCovers(*record) || !KXCommons::judgeNil(record->cover_image_url);
    // At width 375 the texts start at 13 + 94 + 10 = 117 beside a picture and at 13 without one.
    const double column = hasPicture ? picture.maxX() + albumRowScaled(w, kAlbumRowTextGap) : picture.x();
    // The shift for a pinned post moves the title alone; the text line and the time stay on the
    // column.
    const double titleX = column + (pinned ? albumRowScaled(w, kAlbumRowPinnedShift) : 0);
    m_titleLbl->setFrame(ui::Rect(titleX, albumRowScaled(w, kAlbumRowTitleTop), w - titleX - albumRowScaled(w, kAlbumRowRightMargin), kAlbumRowTitleHeight));
    m_contentLbl->setFrame(ui::Rect(column, m_titleLbl->frame().maxY() + albumRowScaled(w, kAlbumRowContentGap),
                                    w - column - albumRowScaled(w, kAlbumRowRightMargin), kAlbumRowContentHeight));
    ui::Rect time = m_timeLbl->frame();
    time.origin = ui::Point(column, m_contentLbl->frame().maxY() + albumRowScaled(w, kAlbumRowTimeGap));
    m_timeLbl->setFrame(time);
    layoutCounts(record, time.y());

    ui::Rect line = m_hline->frame();
    // At width 375 on a plain row, covers put the line at 13 + 70 + 13 = 96. Otherwise it follows
    // the time label: 15 + 24 for the title, 5 + 15 for the text, 10 + 12 for the time and a gap
    // of 10 make 91. A post with just a cover_image_url goes the second way.
    line.origin.y = albumRowHasCovers(*record) ? picture.maxY() + albumRowPictureEdge(w) : time.maxY() + albumRowCeilPoint(albumRowScaled(w, kAlbumRowLineGap));
    m_hline->setFrame(line);
    // The row ends one device pixel above the line's bottom: a line at 96 gives 96 + 1 - 0.5 =
    // 96.5 at scale 2. From here on cellHeight returns this value for the post.
    record->cellHeight = line.maxY() - albumRowDevicePixel();
    m_highlightView->setFrame(ui::Rect(0, 0, w, record->cellHeight));

    // Hidden on an inset row but placed all the same, since the height is taken from it.
    m_hline->setHidden(m_inset);
    if (m_backgroundView) {
        kxconfig::setConfigBackground(m_backgroundView, kAlbumRowBackgroundKey);
        // The card starts 7 down and is 7 shorter than the row, so both end at the same place: a
        // row of 102.5 has its card from 7 to 102.5.
        const ui::Rect card(kAlbumRowInset, kAlbumRowInset, w - 2 * kAlbumRowInset, record->cellHeight - kAlbumRowInset);
        m_backgroundView->setFrame(card);
        m_highlightView->setFrame(card);
    }
}

// Works from the right edge inwards, comments first, because the likes are placed against the
// comment button. A count below 1 is hidden and its frame emptied, so nothing of a former post
// stays.
void AlbumDetail_Adapter08::layoutCounts(const Record &record, double y)
{
    const double w = m_width;
    const double gap = albumRowScaled(w, kAlbumRowCountGap);
    const bool comments = albumRowIntegerValue(record->comment_count) >= 1;
    if (!comments) {
        m_argugmentBtn->setHidden(true);
        m_argugmentBtn->setFrame(ui::Rect());
    } else {
        const QString title = kAlbumRowCommentTitle.arg(record->comment_count);
        const double n = albumRowCountTitleWidth(title);
        m_argugmentBtn->setHidden(false);
        m_argugmentBtn->setTitle(title, ui::ControlStateNormal);
        // At width 375 a title 40 wide starts at 375 - 40 - 18 = 317. The 2 extra points widen the
        // frame to the right and do not move its start.
        m_argugmentBtn->setFrame(ui::Rect(w - n - gap, y, n + kAlbumRowCountExtra, kAlbumRowCountHeight));
    }
    if (albumRowIntegerValue(record->good_count) < 1) {
        m_goodBtn->setFrame(ui::Rect());
        m_goodBtn->setHidden(true);
        return;
    }
    const QString title = kAlbumRowGoodTitle.arg(record->good_count);
    const double o = albumRowCountTitleWidth(title);
    // Beside comments that start at 317, a like title 30 wide goes to 317 - 30 - 18 = 269; alone
    // it goes to 375 - 30 - 18 = 327.
    const double x = comments ? m_argugmentBtn->frame().x() - o - gap : w - o - albumRowCeilPoint(gap);
    m_goodBtn->setHidden(false);
    m_goodBtn->setTitle(title, ui::ControlStateNormal);
    m_goodBtn->setFrame(ui::Rect(x, y, o, kAlbumRowCountHeight));
}

// Covers come before cover_image_url, and a post with neither gets no picture. The video mark is
// hidden first, so it returns only through a load callback that matches the post on show.
void AlbumDetail_Adapter08::addDataToImages(const Record &record)
{
    m_videoImage->setHidden(true);
    if (!record)
        return;
    // The row may be destroyed while a load runs; the guarded pointer is null by then and the
    // callbacks do nothing.
    QPointer<AlbumDetail_Adapter08> self(this);
    if (albumRowHasCovers(*record)) {
        // A former post without a picture may have shrunk the frame to nothing, so it is set anew.
        placePicture();
        const QString cover = albumRowFirstCover(*record);
        kxwebimage::kx_setImageWithURL(m_recommendImage, cover, kAlbumRowCoverPlaceholder,
                                       [self, cover](const img::LoadResult &result) {
                                           // A reused row may show another post by now.
                                           if (!self || result.image.isNull() || !self->m_saveData)
                                               return;
                                           // Here the mark needs a loaded picture, the same first
                                           // cover and at least one video.
                                           if (albumRowFirstCover(*self->m_saveData) == cover &&
                                               !self->m_saveData->videos.isEmpty())
                                               self->m_videoImage->setHidden(false);
                                       });
        return;
    }
    if (KXCommons::judgeNil(record->cover_image_url)) {
        ui::Rect picture = m_recommendImage->frame();
        // Only the size goes. The origin stays because setData starts the text column at the
        // picture's x.
        picture.size = ui::Size();
        m_recommendImage->setFrame(picture);
        return;
    }
    placePicture();
    const QString cover = record->cover_image_url;
    const bool video = record->media_type == kAlbumRowVideoMedia;
    // The mark says what the post is, so it shows whether or not the picture came.
    kxwebimage::kx_setImageWithURL(m_recommendImage, cover, kAlbumRowCoverPlaceholder,
                                   [self, cover, video](const img::LoadResult &) {
                                       if (self && video && self->m_saveData &&
                                           self->m_saveData->cover_image_url == cover)
                                           self->m_videoImage->setHidden(false);
                                   });
}

void AlbumDetail_Adapter08::setHighlighted(bool highlighted, bool animated)
{
    // Only the row's own highlight view: the base's colouring is not wanted.
    ui::TableViewCell::setHighlighted(highlighted, animated);
    m_highlightView->setHidden(!highlighted);
}

// Left empty, so selecting a row changes nothing in its look and the base class's handling does
// not run.
void AlbumDetail_Adapter08::setSelected(bool, bool)
{
}

void AlbumDetail_Adapter08::viewSwitchTheme()
{
    applyTheme();
}

// Hands each view the key it already carries, so that its colour is looked up anew for the current
// theme. Neither the post nor the layout is touched.
void AlbumDetail_Adapter08::applyTheme()
{
    kxconfig::setConfigBackground(contentView(), kxconfig::configBackground(contentView()));
    for (ui::Label *label : {m_timeLbl, m_contentLbl, m_goodBtn->titleLabel(), m_argugmentBtn->titleLabel()})
        kxconfig::setConfigText(label, kxconfig::configText(label));
    for (ui::Button *button : {m_goodBtn, m_argugmentBtn})
        kxconfig::setConfigNText(button, kxconfig::configNText(button));
    kxconfig::setConfigBackground(m_highlightView, kxconfig::configBackground(m_highlightView));
    // The card gets its key in setData, so a row that has not shown a post yet has none to set
    // again.
    if (m_backgroundView && !kxconfig::configBackground(m_backgroundView).isEmpty())
        kxconfig::setConfigBackground(m_backgroundView, kxconfig::configBackground(m_backgroundView));
    m_hline->viewSwitchTheme();
    // This colour is set directly and not through a key on the label, so the read or unread key
    // comes from m_titleKey.
    m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(m_titleKey));
    m_videoImage->setImage(ui::imageNamed(kAlbumRowVideoMarkImage));
}
