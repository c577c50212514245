/*
 * Builds the views of one stake row once, in the constructor, and refills them for each bet the
 * row is reused for. configWithGuessRecord writes the texts and hands the result status to
 * showScore, which picks the score's wording and colour. layoutSubviews then places everything
 * from the content view's size: an upper band with three lines of text and the score, and a lower
 * band with the date. The lower dotted line is switched apart from the filling, by showBottomLine,
 * so a caller that reuses a row has to make both calls.
 */
#include "guess/screens/KXGuessListCell.h"

#include "guess/BetRecordsData.h"
#include "guess/BetRecordsDataBet_option.h"

#include "core/LineView.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"
#include "wallet/KXMoneyDefaults.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>

namespace {

const QString kRowBackgroundKey = QStringLiteral("B2");
const QString kRowTitleKey = QStringLiteral("T1");
const QString kRowValueKey = QStringLiteral("T3");
const QString kRowDateKey = QStringLiteral("T2");
const QString kRowLineKey = QStringLiteral("L1");
const QString kRowScoreColor = QStringLiteral("5d8b31");
const QString kRowDatePicture = QStringLiteral("资讯-时间");
const QString kRowDotPicture = QStringLiteral("我的竞猜-记录-虚线");
const QString kRowTitles[3] = {QStringLiteral("竞猜选项"), QStringLiteral("赔率"), QStringLiteral("投注")};
const QString kRowWinFormat = QStringLiteral("+%1");

constexpr double kRowInset = 12;
constexpr double kRowFont = 13;
constexpr double kRowScoreFont = 16;
constexpr double kRowDateFont = 11;
constexpr double kRowLabelHeight = 18;
constexpr double kRowLineHeight = 1;
// The upper band's height follows from these two: 12 + 3 * 22 = 78 points. At the row height of
// 111 that leaves 33 points for the date band.
constexpr double kRowFirstLine = 12;
constexpr double kRowLineStep = 22;
constexpr double kRowTitleWidth = 60;

ui::Label *rowLabel(ui::View *parent, const QString &colorKey, double fontSize)
{
    auto *label = new ui::Label();
    label->setBackgroundColor(Qt::transparent);
    label->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(label, colorKey);
    parent->addSubview(label);
    return label;
}

// Paints the tile side by side into a strip of the given width. The width is in points and the
// strip in pixels, so a width of 351 at scale 2 gives 702 pixels; rounding up keeps the strip from
// ending short. A tile without pixels or a width of zero or less gives a null image.
QImage repeated(const ui::Image &tile, double width)
{
    const QImage pixels = tile.qimage();
    if (pixels.isNull() || width <= 0)
        return {};
    QImage line(int(std::ceil(width * tile.scale())), pixels.height(), QImage::Format_ARGB32_Premultiplied);
    line.fill(Qt::transparent);
    QPainter painter(&line);
    painter.fillRect(line.rect(), QBrush(pixels));
    return line;
}

} // namespace

KXGuessListCell::KXGuessListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    // Nothing behind a tapped row: the row shows no highlight.
    setBackgroundView(new ui::ImageView());
    setSelectedBackgroundView(new ui::ImageView());
    m_bgView1 = new ui::View();
    m_bgView2 = new ui::View();
    for (ui::View *bg : {m_bgView1, m_bgView2}) {
        kxconfig::setConfigBackground(bg, kRowBackgroundKey);
        contentView()->addSubview(bg);
    }
    for (int i = 0; i < 3; ++i) {
        m_infoTitleLabels[i] = rowLabel(m_bgView1, kRowTitleKey, kRowFont);
        m_infoTitleLabels[i]->setText(kRowTitles[i]);
        m_infoLabels[i] = rowLabel(m_bgView1, kRowValueKey, kRowFont);
    }
    m_scoreLabel = rowLabel(m_bgView1, kRowValueKey, kRowScoreFont);
    // This is just the starting colour: showScore sets the colour again at every fill.
    m_scoreLabel->setTextColor(kxcolor::kx_colorWithHexString(kRowScoreColor));
    m_scoreLabel->setTextAlignment(ui::TextAlignment::Right);
    m_dateIcon = new ui::ImageView();
    m_dateIcon->setImage(ui::imageNamed(kRowDatePicture));
    m_bgView2->addSubview(m_dateIcon);
    m_dateLabel = rowLabel(m_bgView2, kRowDateKey, kRowDateFont);
    m_line1 = new LineView();
    m_line1->setConfigBackground(kRowLineKey);
    contentView()->addSubview(m_line1);
    m_line2 = new ui::ImageView();
    contentView()->addSubview(m_line2);
}

KXGuessListCell::~KXGuessListCell() = default;

// Fills the row for one option of the record. Without an option the name, odds and stake are
// cleared, so a reused row keeps nothing of the bet it showed before.
void KXGuessListCell::configWithGuessRecord(const BetRecordsData &record, const BetRecordsDataBet_option *option)
{
    m_infoLabels[0]->setText(option ? option->name : QString());
    m_infoLabels[1]->setText(option ? option->rate : QString());
    m_infoLabels[2]->setText(option ? option->bet_score : QString());
    // The currency's name takes the place of the third title that the constructor set.
    m_infoTitleLabels[2]->setText(KXMoneyDefaults::displayName(record.currency_type));
    const qint64 seconds = option ? kxscan::leadingInteger<qint64>(option->create_time) : 0;
    m_dateLabel->setText(kxdate::formatteString(QDateTime::fromSecsSinceEpoch(seconds)));
    showScore(kxscan::leadingInteger<int>(record.result_status), option);
    setNeedsLayout();
}

// Shows a score for statuses 0, 1 and 4 and clears it for the others. A score of "25" becomes
// "+25" in WinColor, and "0" stays "0" in LoseColor. An empty score, or no option at all, gives
// NoProfitText in WinColor.
void KXGuessListCell::showScore(int resultStatus, const BetRecordsDataBet_option *option)
{
    if (resultStatus != 0 && resultStatus != 1 && resultStatus != 4) {
        m_scoreLabel->setText(QString());
        m_scoreLabel->setTextColor(QColor());
        return;
    }
    const QString score = option ? option->win_score : QString();
    if (!score.isEmpty() && kxscan::leadingInteger<qint64>(score) >= 1) {
        m_scoreLabel->setText(kRowWinFormat.arg(score));
        m_scoreLabel->setTextColor(WinColor);
    } else if (!score.isEmpty()) {
        m_scoreLabel->setText(score);
        m_scoreLabel->setTextColor(LoseColor);
    } else {
        m_scoreLabel->setText(NoProfitText);
        m_scoreLabel->setTextColor(WinColor);
    }
}

void KXGuessListCell::showBottomLine(bool show)
{
    m_line2->setHidden(!show);
}

void KXGuessListCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double width = content.width() - 2 * kRowInset;
    const double top = kRowFirstLine + 3 * kRowLineStep;
    m_bgView1->setFrame(ui::Rect(kRowInset, 0, width, top));
    m_bgView2->setFrame(ui::Rect(kRowInset, top, width, content.height() - top));
    for (int i = 0; i < 3; ++i) {
        const double y = kRowFirstLine + i * kRowLineStep;
        m_infoTitleLabels[i]->setFrame(ui::Rect(kRowInset, y, kRowTitleWidth, kRowLabelHeight));
        m_infoLabels[i]->setFrame(ui::Rect(kRowInset + kRowTitleWidth, y, width / 2 - kRowTitleWidth, kRowLabelHeight));
    }
    // The score takes the right half of the second text line, at y = 12 + 22 = 34.
    m_scoreLabel->setFrame(ui::Rect(width / 2, kRowFirstLine + kRowLineStep, width / 2 - kRowInset, kRowLabelHeight));
    const ui::Size icon = m_dateIcon->image().size();
    // Read after m_bgView2 got its frame above, since the icon and the date are centred on that
    // band's height.
    const double middle = m_bgView2->bounds().height() / 2;
    m_dateIcon->setFrame(ui::Rect(kRowInset, middle - icon.height / 2, icon.width, icon.height));
    m_dateLabel->setFrame(ui::Rect(kRowInset + icon.width + 4, middle - kRowLabelHeight / 2, width, kRowLabelHeight));
    m_line1->setFrame(ui::Rect(kRowInset, top - kRowLineHeight, width, kRowLineHeight));
    const ui::Image dots = ui::imageNamed(kRowDotPicture);
    const ui::Rect line2(kRowInset, content.height() - kRowLineHeight, width, kRowLineHeight);
    // The old frame is compared before the new one is set below, so the strip is painted again
    // when the size changes or no picture is there yet, and not at every layout.
    if (m_line2->frame().size != line2.size || m_line2->image().isNull())
        m_line2->setImage(ui::Image(repeated(dots, width), dots.scale()));
    m_line2->setFrame(line2);
}
