/*
 * Draws one row for a finished offline video: picture with source badge, title, size and a
 * separator line. The views are built once in the constructor, and setData refills them whenever
 * the row is given a record, so it must set every part again, even for a record that yields no
 * item. Colours come from theme keys; viewSwitchTheme applies them anew and fetches the
 * separator's colour, which is held as a plain value. The prepared placeholder is shared by all
 * cells.
 */
#include "video/DownloadTableCell.h"

#include "video/OfflineCellLooks.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPainter>

namespace {

const QString kTableCellBackgroundKey = QStringLiteral("B2");
const QString kTableCellSizeKey = QStringLiteral("T2");
const QString kTableCellSeparatorKey = QStringLiteral("L3");
// The picture covers x 14 to 110, which leaves 9 points before the texts at kTableCellTextX.
const ui::Rect kTableCellPictureFrame(14, 8, 96, 72);
constexpr double kTableCellTextX = 119;
constexpr double kTableCellTitleY = 20;
constexpr double kTableCellSizeY = 51;
// The shares are fractions of the screen width: at 375 points the title is 240 wide and 18 high,
// and the size line about 14 high.
constexpr double kTableCellTextShare = 0.64;
constexpr double kTableCellTitleHeightShare = 0.048;
constexpr double kTableCellSizeHeightShare = 0.037333;
constexpr double kTableCellTitleFontSize = 15;
constexpr double kTableCellSizeFontSize = 12;
constexpr double kTableCellSeparatorY = 87;
constexpr double kTableCellSeparatorHeight = 1;
constexpr int kTableCellPlaceholderType = 11;

} // namespace

// The placeholder stretched to the picture's frame and premultiplied once
// for the theme's picture: scaling and converting it at every paint of every
// row was most of what a scrolled frame of a long list cost.
ui::Image DownloadTableCell::preparedPlaceholder()
{
    static qint64 sourceKey = 0;
    static ui::Image prepared;
    const ui::Image source = kxplaceholder::imageWithType(kTableCellPlaceholderType);
    // A null image has nothing to scale, and a stretchable one is handed on as it is, so neither
    // enters the cache.
    if (source.isNull() || source.isStretchable())
        return source;
    // cacheKey identifies the image's content, so a theme that brings another placeholder causes
    // one new scaling, and later calls reuse the result.
    if (source.qimage().cacheKey() != sourceKey || prepared.isNull()) {
        const double scale = ui::Screen::scale();
        // Points become device pixels here: at scale 2 the 96 by 72 frame needs 192 by 144 pixels.
        const QSize pixels(qRound(kTableCellPictureFrame.width() * scale), qRound(kTableCellPictureFrame.height() * scale));
        prepared = ui::Image(source.qimage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                 .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                             scale);
        sourceKey = source.qimage().cacheKey();
    }
    return prepared;
}

DownloadTableCell::DownloadTableCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    buildViews();
}

DownloadTableCell::~DownloadTableCell() = default;

void DownloadTableCell::buildViews()
{
    const double width = ui::Screen::bounds().size.width;
    setFrame(ui::Rect(0, 0, width, Height));
    contentView()->setFrame(ui::Rect(0, 0, width, Height));
    kxconfig::setConfigBackground(this, kTableCellBackgroundKey);

    m_videoImage = new ui::ImageView(kTableCellPictureFrame);
    // The loaded picture is shown with ScaleAspectFill and can exceed the frame: a 1280 by 720
    // picture becomes 128 by 72, and clipping cuts the 32 points of extra width.
    m_videoImage->setClipsToBounds(true);
    contentView()->addSubview(m_videoImage);
    m_sourceType = offlinecell::addSourceBadge(m_videoImage);

    m_title = new ui::Label(ui::Rect(kTableCellTextX, kTableCellTitleY, kTableCellTextShare * width,
                                     kTableCellTitleHeightShare * width));
    m_title->setFont(ui::Font::systemFont(kTableCellTitleFontSize));
    kxconfig::setConfigText(m_title, offlinecell::UnwatchedKey);
    contentView()->addSubview(m_title);

    m_size = new ui::Label(ui::Rect(kTableCellTextX, kTableCellSizeY, kTableCellTextShare * width,
                                    kTableCellSizeHeightShare * width));
    m_size->setFont(ui::Font::systemFont(kTableCellSizeFontSize));
    kxconfig::setConfigText(m_size, kTableCellSizeKey);
    contentView()->addSubview(m_size);

    // The separator is painted with the row: a view of its own was one more
    // widget to make and show for every row a list loads.
    m_separatorWidth = width;
    // drawRect uses this stored colour, so a theme change reaches the line through viewSwitchTheme
    // alone.
    m_separatorColor = KXAppEngine::colorForColorKey(kTableCellSeparatorKey);
}

void DownloadTableCell::drawRect(QPainter &painter, const ui::Rect &)
{
    painter.fillRect(QRectF(0, kTableCellSeparatorY, m_separatorWidth, kTableCellSeparatorHeight), m_separatorColor);
}

void DownloadTableCell::setData(std::any record)
{
    // The item is taken out first, because the next line moves the record away.
    const offlinecell::ItemPtr item = offlinecell::itemOf(record);
    BaseTableViewCell::setData(std::move(record));
    // The load may finish after the view is gone; the QPointer is null by then, and the block does
    // nothing.
    QPointer<ui::ImageView> picture = m_videoImage;
    kxwebimage::kx_setImageWithURL(m_videoImage, kxwebimage::urlWithString(item ? item->mPicUrl : QString()),
                                   preparedPlaceholder(),
                                   [picture](const img::LoadResult &result) {
                                       // The content mode changes once a real image has arrived; a
                                       // failed load leaves it as it was.
                                       if (picture && !result.image.isNull())
                                           picture->setContentMode(ui::ContentMode::ScaleAspectFill);
                                   });
    m_title->setText(item ? item->title : QString());
    // A new colour lays the title out again: a reused row keeps its layout
    // when the colour stays.
    const QString &titleKey = item && item->haveWatched ? offlinecell::WatchedKey : offlinecell::UnwatchedKey;
    if (kxconfig::configText(m_title) != titleKey)
        kxconfig::setConfigText(m_title, titleKey);
    // Without an item the size text is made from 0 and the badge gets type 0, so a reused row
    // shows nothing of its former video.
    m_size->setText(offlinecell::finishedSizeText(item ? item->mFileSize : 0));
    offlinecell::setSourceBadge(m_sourceType, item ? item->sourceType : 0);
}

void DownloadTableCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    offlinecell::reapplyKeys(this);
    m_separatorColor = KXAppEngine::colorForColorKey(kTableCellSeparatorKey);
    setNeedsDisplay();
    // The badge depends on the record, not on a key, so it is set again from the stored data;
    // before the first setData there may be none, and type 0 is used.
    const offlinecell::ItemPtr item = data() ? offlinecell::itemOf(*data()) : offlinecell::ItemPtr();
    offlinecell::setSourceBadge(m_sourceType, item ? item->sourceType : 0);
}
