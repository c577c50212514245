/*
 * Lays out one notice row from the screen width and its frame, then fills it from a notice it
 * holds only weakly. setData looks up the read state by the notice's id, writes it back into the
 * shared notice and picks the title colour from it. Touches switch the highlight view on and off,
 * and only a touch that ends, not a cancelled one, reaches the callback.
 */
#include "community/SquareNoticeViewCell.h"

#include "community/model/VZFeedListData.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

namespace {

// In units of the screen width, as the design's 375 points measure them.
constexpr double kNoticeImageX = 0.04;
constexpr double kNoticeTitleGap = 0.0267;
constexpr double kNoticeTitleRight = 0.0533;
constexpr double kNoticeImageY = 12;
constexpr double kNoticeImageSide = 17;
constexpr double kNoticeTitleY = 13;
constexpr double kNoticeTitleHeight = 15;
constexpr double kNoticeFontSize = 15;
constexpr double kNoticeLineHeight = 1;

const QString kNoticeBackgroundKey = QStringLiteral("B2");
const QString kNoticeHighlightKey = QStringLiteral("B8");
const QString kNoticeUnreadKey = QStringLiteral("T3");
const QString kNoticeReadKey = QStringLiteral("T1");
const QString kNoticeLineKey = QStringLiteral("L1");

} // namespace

SquareNoticeViewCell::SquareNoticeViewCell(const ui::Rect &frame) : ui::View(frame)
{
    const double w = ui::Screen::bounds().width();
    const double rowWidth = frame.width();
    kxconfig::setConfigBackground(this, kNoticeBackgroundKey);
    // Added before the image and the title, so that both stay visible above the highlight.
    m_higlightView = new ui::View(ui::Rect(0, 0, rowWidth, Height));
    kxconfig::setConfigBackground(m_higlightView, kNoticeHighlightKey);
    m_higlightView->setHidden(true);
    addSubview(m_higlightView);
    m_imageView = new ui::ImageView(ui::Rect(kNoticeImageX * w, kNoticeImageY, kNoticeImageSide, kNoticeImageSide));
    m_imageView->setImage(ui::imageNamed(NoticeImage));
    addSubview(m_imageView);
    // On a 375-point screen the title starts at 15 + 17 + 10 = 42; a row of the same width leaves
    // it 375 - 42 - 20 = 313 points.
    const double titleX = kNoticeImageX * w + kNoticeImageSide + kNoticeTitleGap * w;
    m_titleLabel = new BaseLabel(
        ui::Rect(titleX, kNoticeTitleY, rowWidth - titleX - kNoticeTitleRight * w, kNoticeTitleHeight));
    m_titleLabel->setFont(ui::Font::systemFont(kNoticeFontSize));
    kxconfig::setConfigText(m_titleLabel, kNoticeUnreadKey);
    addSubview(m_titleLabel);
    m_separaterLine = new LineView(ui::Rect(0, Height - kNoticeLineHeight, rowWidth, kNoticeLineHeight));
    m_separaterLine->setConfigBackground(kNoticeLineKey);
    m_separaterLine->setHidden(true);
    addSubview(m_separaterLine);
}

SquareNoticeViewCell::~SquareNoticeViewCell() = default;

void SquareNoticeViewCell::setData(const Notice &notice)
{
    m_data = notice;
    // Cleared before the null check, so a row given no notice does not keep the previous title.
    m_titleLabel->setText(QString());
    if (!notice)
        return;
    // The read state is looked up only here, so a notice read later changes colour at the next
    // setData.
    notice->isRead = KXCommons::checkHaveRead(notice->id);
    kxconfig::setConfigText(m_titleLabel, notice->isRead ? kNoticeReadKey : kNoticeUnreadKey);
    m_titleLabel->setText(notice->title);
}

void SquareNoticeViewCell::setShowSeparateLine(bool show)
{
    m_showSeparateLine = show;
    m_separaterLine->setHidden(!show);
}

void SquareNoticeViewCell::touchesBegan(const ui::TouchSet &, const ui::Event &)
{
    m_higlightView->setHidden(false);
}

void SquareNoticeViewCell::touchesCancelled(const ui::TouchSet &, const ui::Event &)
{
    m_higlightView->setHidden(true);
}

void SquareNoticeViewCell::touchesEnded(const ui::TouchSet &, const ui::Event &)
{
    m_higlightView->setHidden(true);
    // The notice may have been released since setData; the block then receives a null pointer.
    if (m_clickBlock)
        m_clickBlock(m_data.lock());
}
