/*
 * Shows one recommended feed record as a table row, with cover picture, title, time, and comment
 * and like counts, placed by frames worked out from the screen's width. The constructor makes the
 * first subviews and then runs awakeFromNib, which styles them and adds the rest. For a record,
 * setData settles the cover first, because the texts are placed from its frame, and then the
 * comment count, because the like count stands to its left. The play mark appears only when a
 * video's cover has finished loading. A theme switch applies the keys stored on the views again.
 */
#include "herodb/VeskoRecommendCell.h"

#include "herodb/model/VeskoFeedListData.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"
#include "core/LineView.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QSizeF>

#include <cfloat>
#include <cmath>

namespace {

// The lengths are meant for a width of 375. Those passed through the two scaling functions grow
// with the screen; others, such as the title's height of 20, the inset of 7 and the font sizes,
// are used unchanged.
constexpr double kVeskoCellDesign = 375;
constexpr double kVeskoCellRow = 95;
constexpr float kVeskoCellCoverX = 12.5f;
constexpr float kVeskoCellCoverYInset = 18.5f;
constexpr float kVeskoCellCoverYPlain = 12.5f;
constexpr double kVeskoCellCoverWidth = 94;
constexpr double kVeskoCellCoverHeight = 70;
constexpr double kVeskoCellCoverCorner = 2;
constexpr double kVeskoCellCountButtonWidth = 53;
constexpr double kVeskoCellTitleWidthShare = 0.787;
constexpr double kVeskoCellTitleInitialHeight = 10;
constexpr double kVeskoCellTextGap = 10;
constexpr double kVeskoCellPinnedShift = 6;
constexpr double kVeskoCellTitleTop = 4;
constexpr double kVeskoCellTitleHeight = 20;
constexpr double kVeskoCellRightMargin = 15;
constexpr double kVeskoCellContentHeight = 15;
constexpr double kVeskoCellTimeLift = 6;
constexpr double kVeskoCellCountY = 67;
constexpr double kVeskoCellCountHeight = 13;
constexpr double kVeskoCellCountGap = 18;
constexpr double kVeskoCellCountExtra = 2;
constexpr double kVeskoCellCountFontSize = 12;
constexpr double kVeskoCellTitleFontSize = 18;
constexpr double kVeskoCellTimeFontSize = 11;
constexpr double kVeskoCellContentFontSize = 13;
constexpr double kVeskoCellInset = 7;
constexpr int kVeskoCellOneLineLimit = 12;
constexpr int kVeskoCellCoverPlaceholder = 5;
const ui::Size kVeskoCellTimeSize(150, 12);

const QString kVeskoCellInsetKey = QStringLiteral("推荐列表背景缩进");
const QString kVeskoCellVideoType = QStringLiteral("2");
const QString kVeskoCellNotPinned = QStringLiteral("0");
const QString kVeskoCellZero = QStringLiteral("0");
const QString kVeskoCellCommentTitle = QStringLiteral("评论  %1");
const QString kVeskoCellGoodTitle = QStringLiteral("赞  %1");
const QString kVeskoCellPlayImage = QStringLiteral("推荐-视频图标");
const QString kVeskoCellPinnedImage = QStringLiteral("动态-顶");

const QString kVeskoCellBackgroundKey = QStringLiteral("B2");
const QString kVeskoCellHighlightKey = QStringLiteral("B8");
const QString kVeskoCellTimeKey = QStringLiteral("T2");
const QString kVeskoCellContentKey = QStringLiteral("T1");
const QString kVeskoCellTitleKey = QStringLiteral("T3");
const QString kVeskoCellCountKey = QStringLiteral("T2");
const QString kVeskoCellLineKey = QStringLiteral("L1");

// Turns a designed length n into one for width w: the row's 95 stays 95 at a width of 375 and
// becomes 104.88 at 414.
double veskoCellScaled(double w, double n)
{
    return w * n / kVeskoCellDesign;
}

// The layout rounds some lengths up in single precision, as the row was designed.
double veskoCellCeil(double w, float n)
{
    // The cover's 12.5 becomes 13 at a width of 375, and 13.8 rounded up to 14 at 414. Computing
    // in double could round differently where the result lies right at a whole number.
    return double(std::ceil(float(w) * n / float(kVeskoCellDesign)));
}

// A boolean text as the configuration writes it: "YES", "true", a non-zero number.
bool veskoCellBoolText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0).toUpper();
    if (c == 'Y' || c == 'T')
        return true;
    // Text that is not a whole number converts to 0, so "NO", "false" and "0.5" are all false.
    // Above, only the first letter counts, in either case.
    return t.toLongLong() != 0;
}

// Counts and times by their leading digits, as the server's numbers are read
// everywhere: "99+" is 99 comments, not none.
long long veskoCellInteger(const QString &text)
{
    return kxscan::leadingInteger<long long>(text);
}

// The natural width of a count's title on one line. The bounds are practically endless so that
// nothing wraps, and they are computed in double because the product is too large for a float. The
// font size has to match the one in buttonInit, or the button frames would not fit their titles.
double veskoCellTitleWidth(const QString &title)
{
    return kxstring::boundingRectWithSize(title, QSizeF(200.0 * double(FLT_MAX), 200.0 * double(FLT_MAX)),
                                          ui::Font::systemFont(kVeskoCellCountFontSize))
        .width();
}

} // namespace

VeskoRecommendCell::VeskoRecommendCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    // The width is read once here, and awakeFromNib and setData place everything by it.
    m_width = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, m_width, rowHeight()));
    contentView()->setFrame(ui::Rect(0, 0, m_width, rowHeight()));
    // What the designed layout holds; the rest is placed below and per record.
    m_recommendImage = new ui::ImageView();
    contentView()->addSubview(m_recommendImage);
    m_videoImage = new ui::ImageView();
    m_videoImage->setHidden(true);
    contentView()->addSubview(m_videoImage);
    m_timeLbl = new ui::Label(ui::Rect(ui::Point(), kVeskoCellTimeSize));
    m_timeLbl->setFont(ui::Font::systemFont(kVeskoCellTimeFontSize));
    contentView()->addSubview(m_timeLbl);
    m_contentLbl = new ui::Label();
    m_contentLbl->setFont(ui::Font::systemFont(kVeskoCellContentFontSize));
    contentView()->addSubview(m_contentLbl);
    m_hline = new LineView(ui::Rect(0, 0, m_width, LineView::LineWidth));
    contentView()->addSubview(m_hline);
    // Has to come last, as it styles and places the subviews made above. The call names the class
    // because a constructor cannot reach a subclass's override anyway.
    VeskoRecommendCell::awakeFromNib();
}

VeskoRecommendCell::~VeskoRecommendCell() = default;

bool VeskoRecommendCell::usesInsetBackground()
{
    return veskoCellBoolText(KXAppEngine::stringForSystemKey(kVeskoCellInsetKey));
}

double VeskoRecommendCell::rowHeight()
{
    return veskoCellScaled(ui::Screen::bounds().width(), kVeskoCellRow);
}

// The record is ignored: the row height depends on the screen's width alone.
double VeskoRecommendCell::cellHeight(const std::any &)
{
    return rowHeight();
}

void VeskoRecommendCell::awakeFromNib()
{
    const double w = m_width;
    const double row = veskoCellScaled(w, kVeskoCellRow);
    // Read before placeCoverByLayout, which uses the stored answer. Later changes of the setting
    // do not reach a cell that already exists.
    m_insetBackground = usesInsetBackground();
    if (m_insetBackground) {
        // Inset on three sides and down to the row's bottom, so rows read as cards.
        m_backgroundView = new ui::ImageView(ui::Rect(kVeskoCellInset, kVeskoCellInset, w - 2 * kVeskoCellInset,
                                                      row - kVeskoCellInset));
        // Clear and without a colour key until setData gives it one; applyTheme checks for that.
        m_backgroundView->setBackgroundColor(Qt::transparent);
        contentView()->insertSubviewAtIndex(m_backgroundView, 0);
    }
    placeCoverByLayout();

    kxconfig::setConfigText(m_timeLbl, kVeskoCellTimeKey);
    m_timeLbl->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_contentLbl, kVeskoCellContentKey);
    m_argugmentBtn = buttonInit();
    m_goodBtn = buttonInit();

    kxconfig::setConfigBackground(contentView(), kVeskoCellBackgroundKey);

    // A provisional frame; setData replaces it for each record.
    m_titleLbl = new ui::Label(ui::Rect(0, 0, w * kVeskoCellTitleWidthShare, kVeskoCellTitleInitialHeight));
    m_titleLbl->setFont(ui::Font::systemFont(kVeskoCellTitleFontSize));
    kxconfig::setConfigText(m_titleLbl, kVeskoCellTitleKey);
    m_titleLbl->setBackgroundColor(Qt::transparent);
    m_titleLbl->setUserInteractionEnabled(false);
    contentView()->addSubview(m_titleLbl);

    m_recommendImage->setClipsToBounds(true);
    kxconfig::setConfigBackground(m_hline, kVeskoCellLineKey);

    // Over the whole row while the finger is on it, under the row's content.
    m_highlightView = new ui::View(ui::Rect(0, 0, w, row));
    m_highlightView->setHidden(true);
    kxconfig::setConfigBackground(m_highlightView, kVeskoCellHighlightKey);
    contentView()->insertSubviewAtIndex(m_highlightView, 1);
    setAutoHighlightedView(m_highlightView);

    m_recommendImage->setCornerRadius(kVeskoCellCoverCorner);
    // Without the inset background, the cover was added before the highlight view went in at index
    // 1 and could lie beneath it, so it is lifted here. The play mark has to be lifted after the
    // cover, or the cover would hide it.
    contentView()->bringSubviewToFront(m_recommendImage);
    m_videoImage->setImage(ui::imageNamed(kVeskoCellPlayImage));
    // The mark takes its picture's size before it is centred. Resizing afterwards would keep the
    // origin and push the mark off the cover's middle.
    ui::Rect mark = m_videoImage->frame();
    mark.size = m_videoImage->image().size();
    m_videoImage->setFrame(mark);
    m_videoImage->setCenter(m_recommendImage->center());
    contentView()->bringSubviewToFront(m_videoImage);
}

// Makes one count button, used as a plain display that takes no touches. Its frame is provisional
// until setData measures the title. Left alignment makes the text begin exactly at the frame's x,
// on which the placing in setData relies.
ui::Button *VeskoRecommendCell::buttonInit()
{
    const double side = veskoCellScaled(m_width, kVeskoCellCountButtonWidth);
    auto *button = new ui::Button(ui::Button::Type::Custom, ui::Rect(0, 0, side, side / 2));
    button->setUserInteractionEnabled(false);
    button->titleLabel()->setFont(ui::Font::systemFont(kVeskoCellCountFontSize));
    // The colour key goes on both the button's normal title and its title label, and applyTheme
    // renews both.
    kxconfig::setConfigNText(button, kVeskoCellCountKey);
    kxconfig::setConfigText(button->titleLabel(), kVeskoCellCountKey);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    contentView()->addSubview(button);
    return button;
}

// Gives the cover its full designed frame. It runs again for each record with a picture, because a
// record without one shrinks the frame to nothing.
void VeskoRecommendCell::placeCoverByLayout()
{
    const double w = m_width;
    const double y = veskoCellCeil(w, m_insetBackground ? kVeskoCellCoverYInset : kVeskoCellCoverYPlain);
    m_recommendImage->setFrame(ui::Rect(veskoCellCeil(w, kVeskoCellCoverX), y, veskoCellScaled(w, kVeskoCellCoverWidth),
                                        veskoCellScaled(w, kVeskoCellCoverHeight)));
    setRecommendImageCenter();
}

void VeskoRecommendCell::setRecommendImageCenter()
{
    // Keeps x and centres the cover in the row's height: at a width of 375, a cover 70 high
    // reaches from 12.5 to 82.5.
    const ui::Point c = m_recommendImage->center();
    m_recommendImage->setCenter(ui::Point(c.x, veskoCellScaled(m_width, kVeskoCellRow) / 2));
}

void VeskoRecommendCell::setData(std::any record)
{
    // The pointer form of the cast yields null for another type instead of throwing, so a foreign
    // record changes nothing. A matching one goes to the base first and then to the overload that
    // fills the row.
    if (const Record *r = std::any_cast<Record>(&record)) {
        BaseTableViewCell::setData(record);
        setData(*r);
    }
}

void VeskoRecommendCell::setData(const Record &record)
{
    // A null record leaves the row showing what it showed before.
    if (!record)
        return;
    const double w = m_width;
    // Stored before addDataToImages starts the load, whose callback compares the loaded address
    // with this record's.
    m_saveData = record;
    m_imageArray.clear();
    // This writes into the record itself, so other holders of it see "0" as well.
    if (record->good_count.isEmpty())
        record->good_count = kVeskoCellZero;

    m_timeLbl->setText(kxdate::formatteStringSince1970(double(veskoCellInteger(record->publish_time))));
    // Has to run before the cover's frame is read below, since it either restores that frame or
    // empties it.
    addDataToImages(record);
    m_titleLbl->setText(record->title);

    // An empty text and "0" both mean not pinned; any other text means pinned.
    const bool pinned = !record->sticky_type.isEmpty() && record->sticky_type != kVeskoCellNotPinned;
    if (pinned)
        m_imageArray.append(ui::imageNamed(kVeskoCellPinnedImage));

    const ui::Rect cover = m_recommendImage->frame();
    // At a width of 375 the cover spans 13 to 107, so text beside it starts at 117. Without a
    // cover the text starts at the cover's own x of 13.
    const double x0 = record->cover_image_url.isEmpty() ? cover.x() : cover.maxX() + veskoCellScaled(w, kVeskoCellTextGap);
    // Pinned rows shift the title and the time by a scaled 6, for example from 117 to 123; the
    // content label keeps x0.
    const double x1 = x0 + (pinned ? veskoCellScaled(w, kVeskoCellPinnedShift) : 0);

    m_titleLbl->setFrame(ui::Rect(x1, cover.y() + veskoCellScaled(w, kVeskoCellTitleTop),
                                  w - x1 - veskoCellScaled(w, kVeskoCellRightMargin), kVeskoCellTitleHeight));
    // Counts UTF-16 units, not drawn width: 12 units get one line, 13 get two.
    m_titleLbl->setNumberOfLines(record->title.size() <= kVeskoCellOneLineLimit ? 1 : 2);
    m_contentLbl->setFrame(ui::Rect(x0, m_titleLbl->frame().maxY() + veskoCellScaled(w, kVeskoCellTextGap),
                                    w - x0 - veskoCellScaled(w, kVeskoCellRightMargin), kVeskoCellContentHeight));
    ui::Rect time = m_timeLbl->frame();
    time.origin = ui::Point(x1, cover.maxY() - veskoCellScaled(w, kVeskoCellTimeLift) - time.height());
    m_timeLbl->setFrame(time);

    const double countY = veskoCellScaled(w, kVeskoCellCountY);
    const double countGap = veskoCellScaled(w, kVeskoCellCountGap);
    // The number only decides whether the count is shown; the title uses the text as it came, so
    // "99+" appears with its plus sign.
    const bool comments = veskoCellInteger(record->comment_count) > 0;
    if (!comments) {
        m_argugmentBtn->setHidden(true);
        m_argugmentBtn->setFrame(ui::Rect());
    } else {
        const QString title = kVeskoCellCommentTitle.arg(record->comment_count);
        const double t = veskoCellTitleWidth(title);
        m_argugmentBtn->setHidden(false);
        m_argugmentBtn->setTitle(title, ui::ControlStateNormal);
        // The text ends 18 before the right edge at a width of 375. A title 40 wide starts at 317,
        // and the frame is 42 wide, 2 more than measured.
        m_argugmentBtn->setFrame(ui::Rect(w - t - countGap, countY, t + kVeskoCellCountExtra, kVeskoCellCountHeight));
    }
    if (veskoCellInteger(record->good_count) <= 0) {
        m_goodBtn->setFrame(ui::Rect());
        m_goodBtn->setHidden(true);
    } else {
        const QString title = kVeskoCellGoodTitle.arg(record->good_count);
        const double t = veskoCellTitleWidth(title);
        // Reads the comment button's frame, so that button must already be placed for this record.
        // With comments starting at 317, a like title 25 wide starts at 274 and ends 18 before
        // them. Without comments it takes the place at the right edge, with the gap rounded up.
        const double x = comments ? m_argugmentBtn->frame().x() - t - countGap
                                  : w - t - veskoCellCeil(w, float(kVeskoCellCountGap));
        m_goodBtn->setHidden(false);
        m_goodBtn->setTitle(title, ui::ControlStateNormal);
        m_goodBtn->setFrame(ui::Rect(x, countY, t, kVeskoCellCountHeight));
    }

    ui::Rect line = m_hline->frame();
    // The separator sits on the row's bottom edge, its own height above the end.
    line.origin.y = veskoCellScaled(w, kVeskoCellRow) - line.height();
    m_hline->setFrame(line);
    if (m_backgroundView)
        kxconfig::setConfigBackground(m_backgroundView, kVeskoCellBackgroundKey);
}

void VeskoRecommendCell::addDataToImages(const Record &record)
{
    // Hidden first for any record, so a mark from the previous one does not stay while the new
    // cover loads.
    m_videoImage->setHidden(true);
    if (!record)
        return;
    if (record->cover_image_url.isEmpty()) {
        ui::Rect cover = m_recommendImage->frame();
        // Only the size is emptied. The origin stays, because setData starts the text from it.
        cover.size = ui::Size();
        m_recommendImage->setFrame(cover);
        return;
    }
    placeCoverByLayout();
    // The cover may just have got its size back, so the mark is centred on it again.
    m_videoImage->setCenter(m_recommendImage->center());
    const bool video = record->media_type == kVeskoCellVideoType;
    // The load may finish after the cell is destroyed; the guarded pointer is null by then and the
    // callback does nothing. Whether the record is a video is captured by value, as it was when
    // the load began.
    QPointer<VeskoRecommendCell> self(this);
    kxwebimage::kx_setImageWithURL(m_recommendImage, record->cover_image_url, kVeskoCellCoverPlaceholder,
                                   [self, video](const img::LoadResult &result) {
                                       // A reused cell may show another record by now.
                                       if (self && video && self->m_saveData &&
                                           self->m_saveData->cover_image_url == result.url.toString())
                                           self->m_videoImage->setHidden(false);
                                   });
}

void VeskoRecommendCell::setHighlighted(bool highlighted, bool animated)
{
    // The cell's own look only: the base's colouring of the view is not wanted.
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // Shown or hidden at once; the animated flag only reaches the base call.
    m_highlightView->setHidden(!highlighted);
}

// Deliberately empty: selecting a row changes nothing in its look, and the base is not called.
void VeskoRecommendCell::setSelected(bool, bool)
{
}

void VeskoRecommendCell::viewSwitchTheme()
{
    applyTheme();
}

void VeskoRecommendCell::applyTheme()
{
    // Each view's stored key is read and set again, which fetches its colour from the current
    // theme.
    kxconfig::setConfigBackground(contentView(), kxconfig::configBackground(contentView()));
    for (ui::Label *label : {m_timeLbl, m_contentLbl, m_titleLbl, m_argugmentBtn->titleLabel(), m_goodBtn->titleLabel()})
        kxconfig::setConfigText(label, kxconfig::configText(label));
    for (ui::Button *button : {m_argugmentBtn, m_goodBtn})
        kxconfig::setConfigNText(button, kxconfig::configNText(button));
    kxconfig::setConfigBackground(m_highlightView, kxconfig::configBackground(m_highlightView));
    // Before the first setData the inset background has no key, and it is left clear.
    if (m_backgroundView && !kxconfig::configBackground(m_backgroundView).isEmpty())
        kxconfig::setConfigBackground(m_backgroundView, kxconfig::configBackground(m_backgroundView));
    // The separator renews its colour through its own theme handler.
    if (auto *line = m_hline)
        line->viewSwitchTheme();
    // Only the picture is fetched again; the mark keeps the size taken in awakeFromNib.
    m_videoImage->setImage(ui::imageNamed(kVeskoCellPlayImage));
}
