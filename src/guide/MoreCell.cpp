/*
 * Lays out a grid button by hand from the frame it is given: icon, caption, then the two corner
 * pictures, all built once in the constructor. Positions are worked out from that first frame
 * only, and nothing here moves them when the frame changes later. The setters for the red dot and
 * the mark store their flag and pass it on to the view.
 */
#include "guide/MoreCell.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <limits>

namespace {

// The caption's block under the icon, counted into the icon's centring.
constexpr double kMoreCellCaptionBlock = 26;
constexpr double kMoreCellCaptionGap = 11;
constexpr double kMoreCellCaptionFont = 15;
const QString kMoreCellCaptionColor = QStringLiteral("T3");
constexpr int kMoreCellIconPlaceholder = 11;
constexpr int kMoreCellRedDotPicture = 3;
constexpr double kMoreCellRedDotInset = 15;
constexpr double kMoreCellRedDotSide = 8;
constexpr double kMoreCellMarkRight = 36;
constexpr double kMoreCellMarkTop = 1;
constexpr double kMoreCellMarkWidth = 37;
constexpr double kMoreCellMarkHeight = 41;

} // namespace

MoreCell::MoreCell(const ui::Rect &frame, const CellImage &cellImage, const QString &labelText)
    : ui::Button(frame), m_cellTitle(labelText)
{
    setBackgroundColor(Qt::transparent);
    // The order matters: buildTitle places the caption from the icon's frame, and the marks are
    // added last so that they lie over the icon and caption.
    buildIcon(cellImage);
    buildTitle();
    buildMarks();
}

MoreCell::~MoreCell() = default;

void MoreCell::buildIcon(const CellImage &cellImage)
{
    const double side = ui::Screen::bounds().width() * IconShare;
    const ui::Size size = frame().size;
    // Icon and caption block are centred together. On a 375-point screen the side is 33, so in a
    // cell of 100 by 100 the icon stands at x = 33.5 and y = (100 - 59) / 2 = 20.5.
    m_iconView = new ui::ImageView(
        ui::Rect((size.width - side) / 2, (size.height - (side + kMoreCellCaptionBlock)) / 2, side, side));
    m_iconView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_iconView->setUserInteractionEnabled(false);
    addSubview(m_iconView);
    if (const auto *image = std::get_if<ui::Image>(&cellImage)) {
        m_iconView->setImage(*image);
        return;
    }
    const QString text = std::get<QString>(cellImage);
    // The text is first tried as a bundled picture, by the name taken out of it. Only when that
    // gives no picture does the full text, not the short name, go to the web loader.
    const QString name = KXCommons::getPicNameByUrlPath(text);
    const ui::Image bundled = name.isEmpty() ? ui::Image() : ui::imageNamed(name);
    if (!bundled.isNull())
        m_iconView->setImage(bundled);
    else
        kxwebimage::kx_setImageWithURL(m_iconView, text, kMoreCellIconPlaceholder);
}

void MoreCell::buildTitle()
{
    const double width = frame().width();
    // Starts with no height, as the height is known only after font, line limit and text are set.
    // With the icon above (y = 20.5, side 33) the caption begins at 64.5.
    m_titleLabel = new ui::Label(ui::Rect(0, m_iconView->frame().maxY() + kMoreCellCaptionGap, width, 0));
    m_titleLabel->setFont(ui::Font::systemFont(kMoreCellCaptionFont));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(m_titleLabel, kMoreCellCaptionColor);
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setUserInteractionEnabled(false);
    m_titleLabel->setTag(TitleTag);
    m_titleLabel->setNumberOfLines(TitleLines);
    m_titleLabel->setText(m_cellTitle);
    // The width is fixed and the height left open, so a long caption wraps and grows downwards.
    // The cell's own height does not limit it.
    const double height =
        m_titleLabel->sizeThatFits(ui::Size(width, std::numeric_limits<double>::max())).height;
    ui::Rect titleFrame = m_titleLabel->frame();
    titleFrame.size.height = height;
    m_titleLabel->setFrame(titleFrame);
    addSubview(m_titleLabel);
}

void MoreCell::buildMarks()
{
    const double width = frame().width();
    // In a cell 100 wide the dot covers x = 85 to 93 and y = 15 to 23.
    m_redDotView = new ui::ImageView(
        ui::Rect(width - kMoreCellRedDotInset, kMoreCellRedDotInset, kMoreCellRedDotSide, kMoreCellRedDotSide));
    m_redDotView->setImage(kxplaceholder::imageWithType(kMoreCellRedDotPicture));
    m_redDotView->setUserInteractionEnabled(false);
    m_redDotView->setHidden(!m_showRedDot);
    addSubview(m_redDotView);
    // The mark starts 36 from the right edge and is 37 wide, so it reaches one point past the
    // cell.
    m_latestOrHotLabelImageView = new ui::ImageView(
        ui::Rect(width - kMoreCellMarkRight, kMoreCellMarkTop, kMoreCellMarkWidth, kMoreCellMarkHeight));
    m_latestOrHotLabelImageView->setUserInteractionEnabled(false);
    addSubview(m_latestOrHotLabelImageView);
}

void MoreCell::setShowRedDot(bool show)
{
    m_showRedDot = show;
    // The flag is stored before this test, so buildMarks picks up the value if the view does not
    // exist yet.
    if (m_redDotView)
        m_redDotView->setHidden(!show);
}

void MoreCell::setNeedLabelImageViewHidden(bool hidden)
{
    m_needLabelImageViewHidden = hidden;
    if (m_latestOrHotLabelImageView)
        m_latestOrHotLabelImageView->setHidden(hidden);
}

void MoreCell::setLatestOrHotLabelImageViewWithUrlString(const QString &url)
{
    if (!m_latestOrHotLabelImageView)
        return;
    if (KXCommons::judgeNil(url)) {
        m_latestOrHotLabelImageView->setImage(ui::Image());
        return;
    }
    kxwebimage::kx_setImageWithURL(m_latestOrHotLabelImageView, kxwebimage::urlWithString(url), ui::Image());
}
