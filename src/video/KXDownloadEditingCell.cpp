/*
 * Builds the edit-mode row once in the constructor, then refills the same views from whatever
 * record setData receives. The selection mark is separate state: setSelect keeps the flag and
 * picks the picture, and setData here leaves both alone. On a theme change the colour keys are
 * applied again, and the badge and mark are set again from the stored record and flag.
 */
#include "video/KXDownloadEditingCell.h"

#include "video/OfflineCellLooks.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kEditingCellBackgroundKey = QStringLiteral("B2");
const QString kEditingCellSizeKey = QStringLiteral("T2");
const QString kEditingCellSeparatorKey = QStringLiteral("L1");
const ui::Rect kEditingCellMarkFrame(15, 30.5, 27, 27);
// Starts 12 to the right of the mark, which ends at 15 + 27 = 42.
const ui::Rect kEditingCellPictureFrame(54, 8, 96, 72);
constexpr double kEditingCellTitleGap = 12;
constexpr double kEditingCellTitleY = 20;
constexpr double kEditingCellSizeY = 51;
constexpr double kEditingCellTitleShare = 0.52;
constexpr double kEditingCellSizeShare = 0.64;
constexpr double kEditingCellTitleHeightShare = 0.048;
constexpr double kEditingCellSizeHeightShare = 0.037333;
constexpr double kEditingCellTitleFontSize = 15;
constexpr double kEditingCellSizeFontSize = 12;
constexpr double kEditingCellSeparatorY = 87;
constexpr double kEditingCellSeparatorHeight = 0.5;
constexpr int kEditingCellPlaceholderType = 9;

} // namespace

KXDownloadEditingCell::KXDownloadEditingCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    buildViews();
}

KXDownloadEditingCell::~KXDownloadEditingCell() = default;

void KXDownloadEditingCell::buildViews()
{
    // Widths are taken from the screen once, here, and nothing in this class lays the row out
    // again later.
    const double width = ui::Screen::bounds().size.width;
    setFrame(ui::Rect(0, 0, width, Height));
    contentView()->setFrame(ui::Rect(0, 0, width, Height));
    kxconfig::setConfigBackground(this, kEditingCellBackgroundKey);
    m_cellBGView = new ui::View(ui::Rect(0, 0, width, Height));
    contentView()->addSubview(m_cellBGView);

    m_editButton = new ui::Button(kEditingCellMarkFrame);
    // The button serves as a picture of the selection state and takes no touches itself, so its
    // image changes through setSelect alone.
    m_editButton->setUserInteractionEnabled(false);
    m_editButton->setAdjustsImageWhenHighlighted(false);
    m_cellBGView->addSubview(m_editButton);

    m_videoImage = new ui::ImageView(kEditingCellPictureFrame);
    m_videoImage->setClipsToBounds(true);
    m_cellBGView->addSubview(m_videoImage);
    // The badge is a child of the picture, so it must be added after the picture exists and is
    // placed in the picture's coordinates.
    m_sourceType = offlinecell::addSourceBadge(m_videoImage);

    // 54 + 96 + 12 = 162, the left edge shared by the title and the size.
    const double textX = kEditingCellPictureFrame.x() + kEditingCellPictureFrame.width() + kEditingCellTitleGap;
    // Width and height scale with the screen: at a width of 375 the title is 195 wide and 18 high,
    // ending at 162 + 195 = 357.
    m_title = new ui::Label(ui::Rect(textX, kEditingCellTitleY, kEditingCellTitleShare * width,
                                     kEditingCellTitleHeightShare * width));
    m_title->setFont(ui::Font::systemFont(kEditingCellTitleFontSize));
    kxconfig::setConfigText(m_title, offlinecell::UnwatchedKey);
    m_cellBGView->addSubview(m_title);

    m_size = new ui::Label(
        ui::Rect(textX, kEditingCellSizeY, kEditingCellSizeShare * width, kEditingCellSizeHeightShare * width));
    m_size->setFont(ui::Font::systemFont(kEditingCellSizeFontSize));
    kxconfig::setConfigText(m_size, kEditingCellSizeKey);
    m_cellBGView->addSubview(m_size);

    // Fills the last half point of the row: 87 + 0.5 = 87.5, the cell's Height.
    auto *separator = new ui::View(ui::Rect(0, kEditingCellSeparatorY, width, kEditingCellSeparatorHeight));
    kxconfig::setConfigBackground(separator, kEditingCellSeparatorKey);
    contentView()->addSubview(separator);
    // Gives the mark its first picture, so it has to follow the creation of m_editButton.
    setSelect(false);
}

void KXDownloadEditingCell::setData(std::any record)
{
    // Must be read before the next statement, which moves the record into the base class. A null
    // item is allowed and yields an empty title, a size of 0 and source type 0.
    const offlinecell::ItemPtr item = offlinecell::itemOf(record);
    BaseTableViewCell::setData(std::move(record));
    kxwebimage::kx_setImageWithURL(m_videoImage, kxwebimage::urlWithString(item ? item->mPicUrl : QString()),
                                   kxplaceholder::imageWithType(kEditingCellPlaceholderType));
    m_title->setText(item ? item->title : QString());
    // Set on every fill, in both cases, because a reused cell may still carry the colour of a
    // watched video.
    kxconfig::setConfigText(m_title,
                            item && item->haveWatched ? offlinecell::WatchedKey : offlinecell::UnwatchedKey);
    m_size->setText(offlinecell::finishedSizeText(item ? item->mFileSize : 0));
    offlinecell::setSourceBadge(m_sourceType, item ? item->sourceType : 0);
}

// A reused cell keeps its previous flag, so the caller has to set the selection for the new row as
// well as its data.
void KXDownloadEditingCell::setSelect(bool select)
{
    m_select = select;
    m_editButton->setImage(ui::imageNamed(select ? offlinecell::SelectedMark : offlinecell::UnselectedMark),
                           ui::ControlStateNormal);
}

void KXDownloadEditingCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    offlinecell::reapplyKeys(this);
    // Before the first setData there is no stored record, and the badge then falls back to source
    // type 0.
    const offlinecell::ItemPtr item = data() ? offlinecell::itemOf(*data()) : offlinecell::ItemPtr();
    offlinecell::setSourceBadge(m_sourceType, item ? item->sourceType : 0);
    setSelect(m_select);
}
