#include "video/KXOffLineVideoCell.h"

#include "video/OfflineCellLooks.h"

#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kRowBackgroundKey = QStringLiteral("B2");
const QString kRowTrackKey = QStringLiteral("B1");
const QString kRowBarKey = QStringLiteral("B16");
const QString kRowStoppedBarKey = QStringLiteral("B17");
const QString kRowNameKey = QStringLiteral("T3");
const QString kRowQuietKey = QStringLiteral("T2");
const QString kRowNoticeKey = QStringLiteral("T7");
const QString kRowLineKey = QStringLiteral("L3");

const ui::Rect kRowMarkFrame(15, 25.25, 27, 27);
constexpr double kRowContentX = 15;
constexpr double kRowEditingContentX = 54;
const ui::Rect kRowPictureFrame(0, 12, 64, 53.5);
constexpr double kRowTextX = 73;
constexpr double kRowNameY = 10;
constexpr double kRowNameHeight = 17;
constexpr double kRowTrackY = 36;
constexpr double kRowTrackHeight = 4;
constexpr double kRowDetailY = 50;
constexpr double kRowDetailHeight = 15;
constexpr double kRowSpeedWidth = 160;
constexpr double kRowSizeWidth = 110;
constexpr double kRowTrackInset = 103;
constexpr double kRowEditingNarrowing = 39;
constexpr double kRowSizeRightGap = 27;
constexpr double kRowEditingSizeRightGap = 66;
constexpr double kRowLineY = 77;
constexpr double kRowLineHeight = 0.5;
constexpr double kRowPictureRadius = 5;
constexpr double kRowNameFontSize = 15;
constexpr double kRowDetailFontSize = 12;
constexpr int kRowPlaceholderType = 11;

// What the row says while not transferring, and in which colours; speeds
// for the rest.
struct StateLook {
    qint64 state;
    const char *text;
    bool quiet;
    bool sizeHidden;
};
constexpr StateLook kRowStateLooks[] = {
    {VideoItem::Paused, "已暂停", false, false},
    {VideoItem::Waiting, "等待缓存", true, false},
    {VideoItem::Probing, "解析中", false, false},
    {VideoItem::Failed, "下载失败,请点击重试", false, true},
    {VideoItem::PausedMobile, "非wifi已自动暂停", false, false},
    {VideoItem::PausedOffline, "未检测到网络", false, false},
};

ui::Label *label(ui::View *parent, const QString &key, double fontSize)
{
    auto *made = new ui::Label();
    made->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(made, key);
    parent->addSubview(made);
    return made;
}

} // namespace

KXOffLineVideoCell::KXOffLineVideoCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    buildOutlets();
    KXOffLineVideoCell::awakeFromNib();
}

KXOffLineVideoCell::~KXOffLineVideoCell() = default;

ui::TableView::CellBuilder KXOffLineVideoCell::nib()
{
    return [](const QString &identifier) {
        return new KXOffLineVideoCell(ui::TableViewCellStyle::Default, identifier);
    };
}

void KXOffLineVideoCell::buildOutlets()
{
    const double width = ui::Screen::bounds().size.width;
    setFrame(ui::Rect(0, 0, width, Height));
    ui::View *content = contentView();
    content->setFrame(ui::Rect(0, 0, width, Height));
    m_selectedBTN = new ui::Button(kRowMarkFrame);
    m_selectedBTN->setUserInteractionEnabled(false);
    content->addSubview(m_selectedBTN);
    m_bgView = new ui::View(ui::Rect(kRowContentX, 0, width - kRowContentX, Height));
    content->addSubview(m_bgView);
    m_headImg = new ui::ImageView(kRowPictureFrame);
    m_headImg->setClipsToBounds(true);
    m_bgView->addSubview(m_headImg);
    m_nameLbl = label(m_bgView, kRowNameKey, kRowNameFontSize);
    m_progressBGView = new ui::View();
    m_bgView->addSubview(m_progressBGView);
    m_progressView = new ui::View(ui::Rect(0, 0, 0, kRowTrackHeight));
    m_progressBGView->addSubview(m_progressView);
    m_speedLbl = label(m_bgView, kRowQuietKey, kRowDetailFontSize);
    m_sizeLbl = label(m_bgView, kRowQuietKey, kRowDetailFontSize);
    m_sizeLbl->setTextAlignment(ui::TextAlignment::Right);
    m_lineView = new ui::View(ui::Rect(0, kRowLineY, width, kRowLineHeight));
    content->addSubview(m_lineView);
}

void KXOffLineVideoCell::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kRowBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kRowBackgroundKey);
    kxconfig::setConfigBackground(m_bgView, kRowBackgroundKey);
    kxconfig::setConfigBackground(m_progressBGView, kRowTrackKey);
    kxconfig::setConfigBackground(m_progressView, kRowBarKey);
    kxconfig::setConfigBackground(m_lineView, kRowLineKey);
    m_headImg->setCornerRadius(kRowPictureRadius);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_selectedBTN->setImage(ui::imageNamed(offlinecell::UnselectedMark), ui::ControlStateNormal);
    m_selectedBTN->setImage(ui::imageNamed(offlinecell::SelectedMark), ui::ControlStateSelected);
    m_sourceType = offlinecell::addSourceBadge(m_headImg);
    placeForMode();
}

void KXOffLineVideoCell::setShowEditing(bool showEditing)
{
    m_showEditing = showEditing;
    placeForMode();
}

void KXOffLineVideoCell::placeForMode()
{
    const double width = ui::Screen::bounds().size.width;
    m_selectedBTN->setHidden(!m_showEditing);
    const double x = m_showEditing ? kRowEditingContentX : kRowContentX;
    m_bgView->setFrame(ui::Rect(x, 0, width - x, Height));
    const double track = width - kRowTrackInset - (m_showEditing ? kRowEditingNarrowing : 0);
    m_progressBGView->setFrame(ui::Rect(kRowTextX, kRowTrackY, track, kRowTrackHeight));
    m_nameLbl->setFrame(ui::Rect(kRowTextX, kRowNameY, track, kRowNameHeight));
    m_speedLbl->setFrame(ui::Rect(kRowTextX, kRowDetailY, kRowSpeedWidth, kRowDetailHeight));
    // The size's right edge keeps its distance from the screen's edge.
    const double sizeRight = width - (m_showEditing ? kRowEditingSizeRightGap : kRowSizeRightGap) - x;
    m_sizeLbl->setFrame(ui::Rect(sizeRight - kRowSizeWidth, kRowDetailY, kRowSizeWidth, kRowDetailHeight));
}

void KXOffLineVideoCell::setData(std::any record)
{
    const offlinecell::ItemPtr item = offlinecell::itemOf(record);
    BaseTableViewCell::setData(std::move(record));
    ui::Rect line = m_lineView->frame();
    line.size.height = kRowLineHeight;
    m_lineView->setFrame(line);
    QPointer<ui::ImageView> picture = m_headImg;
    kxwebimage::kx_setImageWithURL(m_headImg, item ? item->mPicUrl : QString(), kRowPlaceholderType,
                                   [picture](const img::LoadResult &result) {
                                       if (picture && !result.image.isNull())
                                           picture->setContentMode(ui::ContentMode::ScaleAspectFill);
                                   });
    m_nameLbl->setText(item ? item->title : QString());
    const qint64 total = item ? item->mFileSize : 0;
    m_sizeLbl->setText(total < 1 ? ReceivedFormat.arg(offlinecell::downloadingSizeText(item ? item->totalBytesRead : 0))
                                 : offlinecell::downloadingSizeText(total));
    placeForMode();
    ui::Rect bar = m_progressView->frame();
    bar.size.width = offlinecell::barWidth(m_progressBGView->frame().width(), item ? item->progressFloat() : 0);
    m_progressView->setFrame(bar);
    showState(item ? item->states : VideoItem::Downloading, item ? item->netSpeed : 0);
    offlinecell::setSourceBadge(m_sourceType, item ? item->sourceType : 0);
}

void KXOffLineVideoCell::showState(qint64 state, double speed)
{
    for (const StateLook &look : kRowStateLooks) {
        if (look.state != state)
            continue;
        m_speedLbl->setText(QString::fromUtf8(look.text));
        kxconfig::setConfigText(m_speedLbl, look.quiet ? kRowQuietKey : kRowNoticeKey);
        kxconfig::setConfigBackground(m_progressView, kRowStoppedBarKey);
        m_sizeLbl->setHidden(look.sizeHidden);
        return;
    }
    m_speedLbl->setText(offlinecell::rowSpeedText(speed));
    kxconfig::setConfigText(m_speedLbl, kRowQuietKey);
    kxconfig::setConfigBackground(m_progressView, kRowBarKey);
    m_sizeLbl->setHidden(false);
}

void KXOffLineVideoCell::setSelected(bool selected, bool animated)
{
    BaseTableViewCell::setSelected(selected, animated);
    if (m_selectedBTN)
        m_selectedBTN->setSelected(selected);
}

void KXOffLineVideoCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    offlinecell::reapplyKeys(this);
    m_selectedBTN->setImage(ui::imageNamed(offlinecell::UnselectedMark), ui::ControlStateNormal);
    m_selectedBTN->setImage(ui::imageNamed(offlinecell::SelectedMark), ui::ControlStateSelected);
    const offlinecell::ItemPtr item = data() ? offlinecell::itemOf(*data()) : offlinecell::ItemPtr();
    offlinecell::setSourceBadge(m_sourceType, item ? item->sourceType : 0);
}
