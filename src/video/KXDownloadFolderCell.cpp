/*
 * Shows the downloads folder row: a folder picture with a count badge, a state text, a progress
 * track with its bar, the speed and the current title. The views are built once, setData fills
 * them from the item being downloaded, and setIsEditing slides the row aside to uncover the
 * selection mark. Pictures are loaded in viewSwitchTheme, which the constructor also runs through
 * buildViews, so first display and theme change share one path.
 */
#include "video/KXDownloadFolderCell.h"

#include "video/OfflineCellLooks.h"

#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kFolderBackgroundKey = QStringLiteral("B2");
const QString kFolderPictureBackgroundKey = QStringLiteral("B3");
const QString kFolderTrackKey = QStringLiteral("B1");
const QString kFolderBarKey = QStringLiteral("B16");
const QString kFolderStateKey = QStringLiteral("T3");
const QString kFolderSpeedKey = QStringLiteral("T7");
const QString kFolderTitleKey = QStringLiteral("T7");
const QString kFolderSeparatorKey = QStringLiteral("L3");
const QString kFolderPicture = QStringLiteral("视频_下载文件夹");
const QString kFolderBadgePicture = QStringLiteral("视频_提示");

// Ends at -27 + 27 = 0, just outside the row's left edge, so the mark comes into view when
// setIsEditing moves its parent to the right.
const ui::Rect kFolderMarkFrame(-27, 30.5, 27, 27);
const ui::Rect kFolderPictureFrame(12, 8, 96, 72);
// In the picture's coordinates, since the badge is its child: it ends at 66 + 22 = 88 of the
// picture's 96.
const ui::Rect kFolderBadgeFrame(66, 7, 22, 22);
const ui::Rect kFolderStateFrame(116, 15, 100, 17);
constexpr double kFolderTextX = 116;
// The text's left edge of 116 plus a right margin of 15. On a 375 wide screen the track is 375 -
// 131 = 244 wide and ends at 360.
constexpr double kFolderTextInset = 131;
constexpr double kFolderGap = 10;
constexpr double kFolderTrackHeight = 4;
constexpr double kFolderSpeedY = 19;
constexpr double kFolderSpeedWidth = 100;
constexpr double kFolderSpeedHeight = 14;
constexpr double kFolderTitleHeight = 14;
constexpr double kFolderSeparatorY = 87;
constexpr double kFolderSeparatorHeight = 0.5;
constexpr double kFolderBadgeFontSize = 13;
constexpr double kFolderStateFontSize = 17;
constexpr double kFolderSpeedFontSize = 15;
constexpr double kFolderTitleFontSize = 14;

// Makes a label with its font and text colour key and adds it to parent. The colour goes through
// the key so that a theme change can apply it again.
ui::Label *label(ui::View *parent, const ui::Rect &frame, const QString &key, double fontSize)
{
    auto *made = new ui::Label(frame);
    made->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(made, key);
    parent->addSubview(made);
    return made;
}

} // namespace

KXDownloadFolderCell::KXDownloadFolderCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    buildViews();
}

KXDownloadFolderCell::~KXDownloadFolderCell() = default;

void KXDownloadFolderCell::buildViews()
{
    const double width = ui::Screen::bounds().size.width;
    setFrame(ui::Rect(0, 0, width, Height));
    kxconfig::setConfigBackground(this, kFolderBackgroundKey);
    ui::View *content = contentView();
    content->setFrame(ui::Rect(0, 0, width, Height));

    m_cellBGView = new ui::View(ui::Rect(0, 0, width, Height));
    m_cellBGView->setAutoresizingMask(ui::FlexibleHeight);
    content->addSubview(m_cellBGView);

    m_editButton = new ui::Button(kFolderMarkFrame);
    // The mark shows state and takes no touches; the badge button below is disabled for the same
    // use.
    m_editButton->setUserInteractionEnabled(false);
    m_editButton->setAdjustsImageWhenHighlighted(false);
    m_cellBGView->addSubview(m_editButton);

    m_folderImageView = new ui::ImageView(kFolderPictureFrame);
    m_folderImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    kxconfig::setConfigBackground(m_folderImageView, kFolderPictureBackgroundKey);
    m_cellBGView->addSubview(m_folderImageView);

    m_folderDownloadCountView = new ui::Button(kFolderBadgeFrame);
    m_folderDownloadCountView->titleLabel()->setFont(ui::Font::systemFont(kFolderBadgeFontSize));
    m_folderDownloadCountView->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_folderDownloadCountView->setUserInteractionEnabled(false);
    m_folderImageView->addSubview(m_folderDownloadCountView);

    m_downloadStateLabel = label(m_cellBGView, kFolderStateFrame, kFolderStateKey, kFolderStateFontSize);

    const double trackWidth = width - kFolderTextInset;
    // 15 + 17 + 10 = 42, below the state text. The title then starts at 42 + 4 + 10 = 56.
    const double trackY = kFolderStateFrame.y() + kFolderStateFrame.height() + kFolderGap;
    m_progressBGView = new ui::View(ui::Rect(kFolderTextX, trackY, trackWidth, kFolderTrackHeight));
    kxconfig::setConfigBackground(m_progressBGView, kFolderTrackKey);
    m_cellBGView->addSubview(m_progressBGView);
    // Starts with no width; setData sets it from the item's progress.
    m_progressView = new ui::View(ui::Rect(0, 0, 0, kFolderTrackHeight));
    kxconfig::setConfigBackground(m_progressView, kFolderBarKey);
    m_progressBGView->addSubview(m_progressView);

    // Right-aligned to the track's end: at a width of 375 it runs from 116 + 244 - 100 = 260 to
    // 360, clear of the state text, which ends at 216.
    m_downloadSpeadLabel = label(
        m_cellBGView,
        ui::Rect(kFolderTextX + trackWidth - kFolderSpeedWidth, kFolderSpeedY, kFolderSpeedWidth, kFolderSpeedHeight),
        kFolderSpeedKey, kFolderSpeedFontSize);
    m_downloadSpeadLabel->setTextAlignment(ui::TextAlignment::Right);

    m_titleLabel = label(
        m_cellBGView,
        ui::Rect(kFolderTextX, trackY + kFolderTrackHeight + kFolderGap, trackWidth, kFolderTitleHeight),
        kFolderTitleKey, kFolderTitleFontSize);

    m_separator = new ui::View(ui::Rect(0, kFolderSeparatorY, width, kFolderSeparatorHeight));
    kxconfig::setConfigBackground(m_separator, kFolderSeparatorKey);
    content->addSubview(m_separator);

    // Loads the folder, badge and mark pictures. It uses those views without null checks, so it
    // must stay after their creation.
    viewSwitchTheme();
}

void KXDownloadFolderCell::setData(std::any record)
{
    // Read before the record is moved into the base class below. Without an item the row shows an
    // empty title, and progress and speed are taken as 0.
    const offlinecell::ItemPtr item = offlinecell::itemOf(record);
    BaseTableViewCell::setData(std::move(record));
    m_downloadStateLabel->setText(DownloadingText);
    ui::Rect bar = m_progressView->frame();
    // Measured against the track's present width, so a row filled while editing uses the narrower
    // track.
    bar.size.width = offlinecell::barWidth(m_progressBGView->frame().width(), item ? item->progressFloat() : 0);
    m_progressView->setFrame(bar);
    m_titleLabel->setText(item ? item->title : QString());
    kxconfig::setConfigText(m_titleLabel, kFolderTitleKey);
    kxconfig::setConfigBackground(m_progressView, kFolderBarKey);
    m_downloadSpeadLabel->setHidden(false);
    m_downloadSpeadLabel->setText(offlinecell::folderSpeedText(item ? item->netSpeed : 0));
    // The waiting count is not part of the record, so it has to be set before setData for the
    // badge to show it. Below 1 the badge is hidden and its old title is left in place.
    m_folderDownloadCountView->setHidden(m_waitingCount < 1);
    // Larger counts are shown as MaxBadgeCount, which bounds the text in the 22 wide badge.
    if (m_waitingCount >= 1)
        m_folderDownloadCountView->setTitle(QString::number(std::min(m_waitingCount, MaxBadgeCount)),
                                            ui::ControlStateNormal);
}

// Called once per change of mode, so each call moves by the whole shift.
void KXDownloadFolderCell::setIsEditing(bool editing)
{
    // The track width and speed position change relative to their current values, so a repeated
    // call with the same mode would shift them twice without this return.
    if (editing == m_isEditing)
        return;
    m_isEditing = editing;
    // Negative on leaving edit mode, so the same subtractions below undo the earlier ones: a 244
    // wide track becomes 244 - EditShift and then 244 again.
    const double shift = editing ? EditShift : -EditShift;
    ui::Rect content = m_cellBGView->frame();
    content.origin.x = editing ? EditShift : 0;
    m_cellBGView->setFrame(content);
    ui::Rect track = m_progressBGView->frame();
    // The parent moves right by EditShift and the track shrinks by as much, so its right end stays
    // still on the screen. The speed label moves left within the parent for the same reason.
    track.size.width -= shift;
    m_progressBGView->setFrame(track);
    ui::Rect speed = m_downloadSpeadLabel->frame();
    speed.origin.x -= shift;
    m_downloadSpeadLabel->setFrame(speed);
}

// Changes the mark's picture whether or not the row is in edit mode. setData here does not reset
// it, so a reused cell needs its selection set again.
void KXDownloadFolderCell::setSelect(bool select)
{
    m_select = select;
    m_editButton->setImage(ui::imageNamed(select ? offlinecell::SelectedMark : offlinecell::UnselectedMark),
                           ui::ControlStateNormal);
}

void KXDownloadFolderCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // Covers the colours set by key. The pictures have no key here, so the lines below fetch them
    // by name again, and the mark is chosen from the stored flag.
    offlinecell::reapplyKeys(this);
    m_folderImageView->setImage(ui::imageNamed(kFolderPicture));
    m_folderDownloadCountView->setBackgroundImage(ui::imageNamed(kFolderBadgePicture), ui::ControlStateNormal);
    setSelect(m_select);
}
