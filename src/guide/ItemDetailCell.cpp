/*
 * Builds a fixed-height row once in the constructor and refills it from each record. setData
 * unpacks the record, lets the base class take it, then picks the mark, texts and counts by the
 * record's real type. showMark and setTitleX move the title to suit the mark, so the title's
 * position depends on the last record shown. The name of the last mark is remembered so that
 * applyTheme can load its picture again.
 */
#include "guide/ItemDetailCell.h"

#include "guide/model/VZSubjectDetailBlockDataBlock.h"

#include "community/model/VZFeedListData.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

constexpr double kItemRowDesignWidth = 375;
constexpr double kItemRowMargin = 15;
constexpr double kItemRowTitleTop = 15;
constexpr double kItemRowTitleRightInset = 42;
constexpr double kItemRowTitleHeight = 16;
constexpr double kItemRowTitleFontSize = 15;
constexpr double kItemRowIconTop = 18;
constexpr double kItemRowIconWidth = 14;
constexpr double kItemRowIconHeight = 10.5;
constexpr double kItemRowIconGapDesign = 5;
constexpr double kItemRowCountTop = 40;
constexpr double kItemRowCountWidth = 67;
constexpr double kItemRowCountHeight = 20;
constexpr double kItemRowCountFontSize = 13;
constexpr double kItemRowCountTitleInset = 10;
constexpr double kItemRowInfoHeight = 15;
constexpr double kItemRowInfoRightInset = 156;
constexpr double kItemRowInfoFontSize = 13;
// Top 63 plus height 1 ends exactly at RowHeight, 64; change these together.
constexpr double kItemRowSeparatorTop = 63;
constexpr double kItemRowSeparatorHeight = 1;

const QString kItemRowBackgroundKey = QStringLiteral("B2");
const QString kItemRowTitleKey = QStringLiteral("T3");
const QString kItemRowInfoKey = QStringLiteral("T2");
const QString kItemRowCountKey = QStringLiteral("T2");
const QString kItemRowFillKey = QStringLiteral("L3");
const QString kItemRowLineKey = QStringLiteral("L1");

const QString kItemRowCommentImage = QStringLiteral("动态-评论");
const QString kItemRowGoodImage = QStringLiteral("动态-赞-常态");
const QString kItemRowPictureMark = QStringLiteral("攻略-玩法-图片");
const QString kItemRowVideoMark = QStringLiteral("攻略-玩法-视频");
const QString kItemRowZeroCount = QStringLiteral("0");
const QString kItemRowNoVideo = QStringLiteral("0");
const QString kItemRowTextMedia = QStringLiteral("0");
const QString kItemRowPictureMedia = QStringLiteral("1");
const QString kItemRowVideoMedia = QStringLiteral("2");
const QString kItemRowInfoFormat = QStringLiteral("%1 %2");

double itemRowScreenWidth()
{
    return ui::Screen::bounds().width();
}

// On a screen 414 wide, 5 becomes 5 * 414 / 375 = 5.52. Only the gap between mark and title goes
// through here; the other lengths are fixed points.
double itemRowScaled(double n)
{
    return n * itemRowScreenWidth() / kItemRowDesignWidth;
}

QString itemRowAgeOf(const QString &seconds)
{
    return kxdate::formatteStringSince1970(double(kxscan::leadingInteger<long long>(seconds)));
}

// The record a row shows: itself, or the first of the row's records.
std::shared_ptr<KBaseContent> itemRowShownRecord(const std::any &record)
{
    // The pointer form of any_cast gives null on a mismatch instead of throwing. It matches the
    // exact stored type only, so a shared_ptr to a derived record is not found as a Record and
    // needs its own branch below. An empty list gives null, which setData treats like an unknown
    // record.
    if (const auto *list = std::any_cast<StrategyModelCell::Records>(&record))
        return list->empty() ? nullptr : list->front();
    if (const auto *one = std::any_cast<StrategyModelCell::Record>(&record))
        return *one;
    if (const auto *feed = std::any_cast<std::shared_ptr<VZFeedListData>>(&record))
        return *feed;
    if (const auto *block = std::any_cast<std::shared_ptr<VZSubjectDetailBlockDataBlock>>(&record))
        return *block;
    return nullptr;
}

} // namespace

ItemDetailCell::ItemDetailCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : StrategyModelCell(style, reuseIdentifier)
{
    build();
}

ItemDetailCell::~ItemDetailCell() = default;

bool ItemDetailCell::registerByName()
{
    // The base class is registered first, and && skips this class if that fails. The static keeps
    // the first result for later calls.
    static const bool registered =
        StrategyModelCell::registerByName() &&
        fnd::ClassRegistry::registerClass<ItemDetailCell, StrategyModelCell>(QStringLiteral("ItemDetailCell"));
    return registered;
}

void ItemDetailCell::build()
{
    const double w = itemRowScreenWidth();
    setFrame(ui::Rect(0, 0, w, RowHeight));
    contentView()->setFrame(ui::Rect(0, 0, w, RowHeight));
    kxconfig::setConfigBackground(this, kItemRowBackgroundKey);

    m_titleLbl = new BaseLabel(ui::Rect(kItemRowMargin, kItemRowTitleTop, w - kItemRowTitleRightInset, kItemRowTitleHeight));
    m_titleLbl->setFont(ui::Font::systemFont(kItemRowTitleFontSize));
    kxconfig::setConfigText(m_titleLbl, kItemRowTitleKey);
    contentView()->addSubview(m_titleLbl);

    m_icon = new ui::ImageView(ui::Rect(kItemRowMargin, kItemRowIconTop, kItemRowIconWidth, kItemRowIconHeight));
    m_icon->setClipsToBounds(true);
    contentView()->addSubview(m_icon);

    // Two columns of 67 points counted from the right edge: at width 375 the comments start at 308
    // and the likes at 241.
    m_argumentsBtn = countButton(w - kItemRowCountWidth, kItemRowCommentImage);
    m_goodBtn = countButton(w - 2 * kItemRowCountWidth, kItemRowGoodImage);

    // Its right end 10 points short of the like count.
    m_infoLbl = new BaseLabel(ui::Rect(kItemRowMargin, kItemRowCountTop, w - kItemRowInfoRightInset, kItemRowInfoHeight));
    m_infoLbl->setFont(ui::Font::systemFont(kItemRowInfoFontSize));
    kxconfig::setConfigText(m_infoLbl, kItemRowInfoKey);
    contentView()->addSubview(m_infoLbl);

    const ui::Rect separator(0, kItemRowSeparatorTop, w, kItemRowSeparatorHeight);
    m_bottomFill = new ui::View(separator);
    kxconfig::setConfigBackground(m_bottomFill, kItemRowFillKey);
    contentView()->addSubview(m_bottomFill);
    // Takes the same frame as the fill and is added after it, so the line lies on top.
    m_bottomLine = new LineView(separator);
    kxconfig::setConfigBackground(m_bottomLine, kItemRowLineKey);
    contentView()->addSubview(m_bottomLine);
}

ui::Button *ItemDetailCell::countButton(double x, const QString &imageName)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, ui::Rect(x, kItemRowCountTop, kItemRowCountWidth, kItemRowCountHeight));
    button->setImage(ui::imageNamed(imageName), ui::ControlStateNormal);
    button->setTitle(kItemRowZeroCount, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kItemRowCountFontSize));
    kxconfig::setConfigNText(button, kItemRowCountKey);
    ui::EdgeInsets insets;
    insets.left = kItemRowCountTitleInset;
    button->setTitleEdgeInsets(insets);
    // The counts are for display only; the button itself takes no touches.
    button->setUserInteractionEnabled(false);
    contentView()->addSubview(button);
    return button;
}

void ItemDetailCell::setData(std::any record)
{
    // Must come before the next line, which moves the record away. The shared pointer also keeps
    // the shown record alive while the labels are filled.
    const std::shared_ptr<KBaseContent> shown = itemRowShownRecord(record);
    StrategyModelCell::setData(std::move(record));
    QString good, comments;
    if (const auto feed = std::dynamic_pointer_cast<VZFeedListData>(shown)) {
        // Pictures win over video: an image_count of "3" gives the picture mark whatever has_video
        // says. Without pictures only the exact text "0" hides the mark, so an empty has_video
        // still gives the video mark.
        if (kxscan::leadingInteger<long long>(feed->image_count) >= 1)
            showMark(true, kItemRowPictureMark);
        else if (feed->has_video == kItemRowNoVideo)
            showMark(false, QString());
        else
            showMark(true, kItemRowVideoMark);
        m_titleLbl->setText(feed->title);
        // The two-argument arg() fills both places in one pass, so a "%2" inside a user name stays
        // as it is.
        m_infoLbl->setText(kItemRowInfoFormat.arg(feed->user_name, itemRowAgeOf(feed->publish_time)));
        good = feed->good_count;
        comments = feed->comment_count;
    } else if (const auto block = std::dynamic_pointer_cast<VZSubjectDetailBlockDataBlock>(shown)) {
        if (block->media_type == kItemRowTextMedia) {
            showMark(false, QString());
            // A text item keeps the gap where the mark would be.
            setTitleX(m_icon->frame().maxX() + itemRowScaled(kItemRowIconGapDesign));
        } else {
            // A media type other than "0", "1" or "2" yields an empty name, yet the mark's space
            // is still kept.
            const QString mark = block->media_type == kItemRowPictureMedia ? kItemRowPictureMark
                                 : block->media_type == kItemRowVideoMedia ? kItemRowVideoMark
                                                                    : QString();
            showMark(true, mark);
        }
        m_titleLbl->setText(block->title);
        m_infoLbl->setText(kItemRowInfoFormat.arg(block->username, itemRowAgeOf(block->create_time)));
        good = block->good_count;
        comments = block->comment_count;
    } else {
        // A null or unknown record ends here with this class's labels, mark and counts untouched,
        // though the base class has already been given it.
        return;
    }
    m_goodBtn->setTitle(good, ui::ControlStateNormal);
    m_argumentsBtn->setTitle(comments, ui::ControlStateNormal);
}

// Shown: the mark at its size, the title after it; an empty name keeps the
// picture it had. Hidden: no size, the title where the mark began.
void ItemDetailCell::showMark(bool shown, const QString &imageName)
{
    ui::Rect frame = m_icon->frame();
    // Only the size changes, so the mark's left edge stays at 15. At width 375 a shown mark puts
    // the title at 15 + 14 + 5 = 34, a hidden one at 15. The text item in setData then moves it to
    // 20, which is why it calls setTitleX after showMark.
    frame.size = shown ? ui::Size(kItemRowIconWidth, kItemRowIconHeight) : ui::Size();
    m_icon->setFrame(frame);
    if (shown && !imageName.isEmpty()) {
        m_iconName = imageName;
        m_icon->setImage(ui::imageNamed(imageName));
    }
    setTitleX(shown ? frame.maxX() + itemRowScaled(kItemRowIconGapDesign) : frame.maxX());
}

// Moves the title without changing its width. At width 375 the title is 333 wide, so it ends at
// 367 after a mark and at 348 without one.
void ItemDetailCell::setTitleX(double x)
{
    ui::Rect frame = m_titleLbl->frame();
    frame.origin.x = x;
    m_titleLbl->setFrame(frame);
}

void ItemDetailCell::viewSwitchTheme()
{
    StrategyModelCell::viewSwitchTheme();
    applyTheme();
}

void ItemDetailCell::applyTheme()
{
    // Each view is handed back the key it already holds, so a key changed since build() survives a
    // theme switch.
    kxconfig::setConfigBackground(this, kxconfig::configBackground(this));
    kxconfig::setConfigBackground(m_bottomFill, kxconfig::configBackground(m_bottomFill));
    for (BaseLabel *label : {m_titleLbl, m_infoLbl})
        kxconfig::setConfigText(label, kxconfig::configText(label));
    // The images are looked up again by name, as the buttons hold only the loaded picture and not
    // its name.
    m_argumentsBtn->setImage(ui::imageNamed(kItemRowCommentImage), ui::ControlStateNormal);
    m_goodBtn->setImage(ui::imageNamed(kItemRowGoodImage), ui::ControlStateNormal);
    for (ui::Button *button : {m_argumentsBtn, m_goodBtn})
        kxconfig::setConfigNText(button, kxconfig::configNText(button));
    // Empty until a first mark has been shown. A hidden mark is reloaded too, but its zero size
    // keeps it out of sight.
    if (!m_iconName.isEmpty())
        m_icon->setImage(ui::imageNamed(m_iconName));
}
