/*
 * Builds a cover, a date strip and a title once from the width given at construction, then refills
 * them for each album bound to the cell. Binding picks the record at the path's row, loads its
 * cover address and turns its update time into the strip's text. The views are held through
 * QPointer, and their frames are not recomputed on a later resize.
 */
#include "guide/KXPaperAlbumCell.h"

#include "guide/model/PaperSubData.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QColor>
#include <QDateTime>

#include <memory>

namespace {

constexpr double kAlbumCornerRadius = 7;
constexpr double kAlbumTimeHeight = 20;
constexpr double kAlbumTitleHeight = 36;
constexpr double kAlbumTimeFontSize = 12;
constexpr double kAlbumTitleFontSize = 14;
constexpr double kAlbumTimeShade = 0.4;
constexpr int kAlbumPlaceholder = KXPlaceholderTypePictureMedium;

} // namespace

KXPaperAlbumCell::KXPaperAlbumCell(const ui::Rect &frame) : ui::CollectionViewCell(frame)
{
    // With a width of 100 the cover is 100 by 100, the date strip spans 80 to 100 and the title
    // 100 to 136, so the full content needs the width plus 36 points of height.
    const double side = frame.width();
    m_itemView = new ui::View(ui::Rect(0, 0, side, side));
    m_itemView->setBackgroundColor(Qt::transparent);
    m_itemView->setCornerRadius(kAlbumCornerRadius);
    // Clipping gives the picture and the date strip the rounded corners of the square they sit in.
    m_itemView->setClipsToBounds(true);
    contentView()->addSubview(m_itemView);

    m_icon = new ui::ImageView();
    m_icon->setFrame(ui::Rect(0, 0, side, side));
    m_icon->setBackgroundColor(Qt::transparent);
    m_itemView->addSubview(m_icon);

    m_timeLabel = new ui::Label(ui::Rect(0, side - kAlbumTimeHeight, side, kAlbumTimeHeight));
    QColor shade(Qt::black);
    shade.setAlphaF(kAlbumTimeShade);
    m_timeLabel->setBackgroundColor(shade);
    m_timeLabel->setTextAlignment(ui::TextAlignment::Center);
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setFont(ui::Font::boldSystemFont(kAlbumTimeFontSize));
    m_itemView->addSubview(m_timeLabel);

    m_titleLabel = new ui::Label(ui::Rect(0, side, side, kAlbumTitleHeight));
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setTextColor(Qt::lightGray);
    m_titleLabel->setFont(ui::Font::boldSystemFont(kAlbumTitleFontSize));
    // The title goes on the content view because it lies below the square, where clipping would
    // hide it.
    contentView()->addSubview(m_titleLabel);
}

KXPaperAlbumCell::~KXPaperAlbumCell() = default;

QString KXPaperAlbumCell::updateText(const QString &seconds)
{
    // Text that is empty or not a number converts to 0 and so shows the local date of the epoch,
    // 1月1日 in UTC.
    const QDate date = QDateTime::fromSecsSinceEpoch(seconds.toLongLong()).toLocalTime().date();
    return QStringLiteral("更新%1月%2日").arg(date.month()).arg(date.day());
}

void KXPaperAlbumCell::setupAlbumCellWith(const std::vector<std::any> &array, const ui::IndexPath &indexPath)
{
    // Leaves the cell as it was when the row is outside the list; the sign is tested before the
    // cast to size_t.
    if (indexPath.row < 0 || size_t(indexPath.row) >= array.size())
        return;
    // The pointer form of any_cast yields null for another type instead of throwing.
    const auto *album = std::any_cast<std::shared_ptr<PaperSubData>>(&array[size_t(indexPath.row)]);
    if (!album || !*album)
        return;
    const std::shared_ptr<PaperSubDataExinfo> &exinfo = (*album)->exinfo;
    m_icon->setContentMode(ui::ContentMode::ScaleToFill);
    kxwebimage::kx_setImageWithURL(m_icon, exinfo ? exinfo->pic : QString(), kAlbumPlaceholder);
    m_timeLabel->setText(updateText(exinfo ? exinfo->update_time : QString()));
    m_titleLabel->setText((*album)->name);
}
