/*
 * Shows one task as a row: name, reward line, separator, and the detail and go buttons. setData
 * fills the parts and asks for a layout, and layoutSubviews stacks them from the top, with the
 * wrapped name pushing the rest down. The list screen measures rows on a separate cell through
 * makeData followed by calculateBasicInfoCell, so the heights added there must match the positions
 * set in layoutSubviews. Taps are passed to the two blocks together with the current task.
 */
#include "wallet/screens/KXMyTaskListCell.h"

#include "wallet/KXTaskCenterListData.h"

#include "core/KXAppEngine.h"
#include "core/kxstring.h"

#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kTaskCellNameKey = QStringLiteral("T3");
const QString kTaskCellRewardKey = QStringLiteral("T18");
const QString kTaskCellCurrencyKey = QStringLiteral("T1");
const QString kTaskCellDetailKey = QStringLiteral("T1");
const QString kTaskCellGoKey = QStringLiteral("T7");
const QString kTaskCellLabelLineKey = QStringLiteral("L1");
const QString kTaskCellLineKey = QStringLiteral("L2");
const QString kTaskCellNormalKey = QStringLiteral("B2");
const QString kTaskCellPressedKey = QStringLiteral("B5");

// These heights and gaps are used twice, for placing the parts and for the row height; a new part
// has to be added in both places.
constexpr double kTaskCellNameTop = 14;
constexpr double kTaskCellNameFont = 15;
constexpr double kTaskCellRewardGap = 6;
constexpr double kTaskCellRewardHeight = 18;
constexpr double kTaskCellRewardFont = 14;
constexpr double kTaskCellLabelLineGap = 10;
constexpr double kTaskCellLabelLineHeight = 0.6;
constexpr double kTaskCellButtonTop = 10;
constexpr double kTaskCellButtonBottom = 11;
constexpr double kTaskCellButtonFont = 13;
constexpr double kTaskCellButtonRadius = 3;
constexpr double kTaskCellButtonBorder = 0.5;
constexpr double kTaskCellLineHeight = 0.3;
constexpr double kTaskCellFallbackScreenWidth = 375;

double taskCellScreenWidth()
{
    ui::HostWindow *host = ui::HostWindow::current();
    // Without a host window a width of 375 stands in, so a row can still be measured.
    return host ? host->screenSize().width : kTaskCellFallbackScreenWidth;
}

ui::Button *taskCellTaskButton()
{
    auto *button = new ui::Button();
    button->titleLabel()->setFont(ui::Font::systemFont(kTaskCellButtonFont));
    button->setCornerRadius(kTaskCellButtonRadius);
    button->setBorderWidth(kTaskCellButtonBorder);
    button->setClipsToBounds(true);
    return button;
}

} // namespace

KXMyTaskListCell::KXMyTaskListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    m_bgView = new ui::View();
    m_bgView->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_bgView);
    // Behind everything else: only the pressed look of the row.
    m_bgButton = new ui::Button();
    m_bgView->addSubview(m_bgButton);
    m_nameLabel = new ui::Label();
    m_nameLabel->setFont(ui::Font::systemFont(kTaskCellNameFont));
    m_nameLabel->setNumberOfLines(0);
    m_markLabel = new ui::Label();
    m_labelLine = new ui::View();
    m_line = new ui::View();
    m_detailButton = taskCellTaskButton();
    m_detailButton->setTitle(DetailTitle, ui::ControlStateNormal);
    m_detailButton->addTarget(ui::TouchUpInside, this, [this] { detailClicked(m_detailButton); });
    m_goButton = taskCellTaskButton();
    m_goButton->addTarget(ui::TouchUpInside, this, [this] { goBTNClicked(m_goButton); });
    // Added after the background button, so they lie above it.
    for (ui::View *part : {static_cast<ui::View *>(m_nameLabel), static_cast<ui::View *>(m_markLabel), m_labelLine,
                           static_cast<ui::View *>(m_detailButton), static_cast<ui::View *>(m_goButton), m_line})
        m_bgView->addSubview(part);
    // Comes last because it colours all the parts created above. No task is set yet, so it does
    // not reach setData.
    applyColors();
}

KXMyTaskListCell::~KXMyTaskListCell() = default;

void KXMyTaskListCell::applyColors()
{
    m_nameLabel->setTextColor(KXAppEngine::colorForColorKey(kTaskCellNameKey));
    m_markLabel->setTextColor(KXAppEngine::colorForColorKey(kTaskCellRewardKey));
    const QColor detail = KXAppEngine::colorForColorKey(kTaskCellDetailKey);
    m_detailButton->setTitleColor(detail, ui::ControlStateNormal);
    m_detailButton->setBorderColor(detail);
    const QColor go = KXAppEngine::colorForColorKey(kTaskCellGoKey);
    m_goButton->setTitleColor(go, ui::ControlStateNormal);
    m_goButton->setBorderColor(go);
    m_labelLine->setBackgroundColor(KXAppEngine::colorForColorKey(kTaskCellLabelLineKey));
    m_line->setBackgroundColor(KXAppEngine::colorForColorKey(kTaskCellLineKey));
    m_bgButton->setBackgroundImage(ui::Image(KXAppEngine::imageForColorKey(kTaskCellNormalKey)), ui::ControlStateNormal);
    m_bgButton->setBackgroundImage(ui::Image(KXAppEngine::imageForColorKey(kTaskCellPressedKey)),
                                   ui::ControlStateHighlighted);
    // The reward's colours are part of its attributed text, so a theme change has to build that
    // text anew; setting the label's colour alone would not alter them.
    if (m_task)
        setData(m_task);
}

void KXMyTaskListCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    applyColors();
}

void KXMyTaskListCell::makeData(const std::shared_ptr<KXTaskCenterListData> &task)
{
    // Sets only what calculateBasicInfoCell measures and leaves m_task alone, so a measuring cell
    // keeps no hold on the task.
    m_nameLabel->setText(task ? task->name : QString());
}

void KXMyTaskListCell::setData(std::shared_ptr<KXTaskCenterListData> task)
{
    // The parameter is a copy of the pointer, so applyColors can pass m_task itself and the move
    // does not empty it beforehand.
    m_task = std::move(task);
    // With a null task the parts keep their former content, and a tap passes null to the blocks.
    if (!m_task)
        return;
    makeData(m_task);
    const QString reward = RewardFormat.arg(m_task->score_b);
    ui::TextAttributes whole;
    whole.font = ui::Font::systemFont(kTaskCellRewardFont);
    whole.foregroundColor = KXAppEngine::colorForColorKey(kTaskCellRewardKey);
    ui::AttributedString text(reward, whole);
    // Gives -1 when the currency name does not occur in the text; the line then keeps a single
    // colour.
    const int at = int(reward.indexOf(CurrencyName));
    if (at >= 0) {
        // Only the colour is set, for the range of the currency name; the font comes from the
        // attributes of the whole text.
        ui::TextAttributes currency;
        currency.foregroundColor = KXAppEngine::colorForColorKey(kTaskCellCurrencyKey);
        text.addAttributes(currency, ui::TextRange{at, int(CurrencyName.size())});
    }
    m_markLabel->setAttributedText(text);
    // The line hides by score_a although it shows score_b: the task
    // centre's rule.
    m_markLabel->setHidden(m_task->score_b == QLatin1String("0") || m_task->score_a.isEmpty());
    m_goButton->setHidden(m_task->btn_display == QLatin1String("0"));
    m_goButton->setTitle(m_task->btn_text, ui::ControlStateNormal);
    // Needed because the name's height and the hidden state of the go button both move other
    // parts.
    setNeedsLayout();
}

double KXMyTaskListCell::nameHeight(double width) const
{
    // Rounded up so that a fractional height does not cut the last line: 17.9 becomes 18. The
    // height of 9999 leaves the width as the practical limit, and the font has to be the one given
    // to m_nameLabel.
    return std::ceil(kxstring::boundingRectWithSize(m_nameLabel->text(), QSizeF(width, 9999),
                                                    ui::Font::systemFont(kTaskCellNameFont))
                         .height());
}

void KXMyTaskListCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double width = bounds.width();
    m_bgView->setFrame(bounds);
    m_bgButton->setFrame(ui::Rect(0, 0, width, bounds.height()));
    const double textWidth = width - 2 * EdgeInset;
    // Measured once, and everything below follows from it. With a name 18 high the reward starts
    // at 14 + 18 + 6 = 38, the separator at 38 + 18 + 10 = 66 and the buttons at 66 + 0.6 + 10 =
    // 76.6.
    const double nameHeightNow = nameHeight(textWidth);
    m_nameLabel->setFrame(ui::Rect(EdgeInset, kTaskCellNameTop, textWidth, nameHeightNow));
    const double rewardTop = kTaskCellNameTop + nameHeightNow + kTaskCellRewardGap;
    m_markLabel->setFrame(ui::Rect(EdgeInset, rewardTop, textWidth, kTaskCellRewardHeight));
    const double lineTop = rewardTop + kTaskCellRewardHeight + kTaskCellLabelLineGap;
    m_labelLine->setFrame(ui::Rect(EdgeInset, lineTop, textWidth, kTaskCellLabelLineHeight));
    const double buttonTop = lineTop + kTaskCellLabelLineHeight + kTaskCellButtonTop;
    const double goLeft = width - EdgeInset - ButtonWidth;
    m_goButton->setFrame(ui::Rect(goLeft, buttonTop, ButtonWidth, ButtonHeight));
    // When the go button is hidden, the detail button takes its place at the right edge instead of
    // leaving a gap. This reads the state that setData set.
    const double detailRight = m_goButton->isHidden() ? width - EdgeInset : goLeft - ButtonGap;
    m_detailButton->setFrame(ui::Rect(detailRight - ButtonWidth, buttonTop, ButtonWidth, ButtonHeight));
    // Placed from the bottom edge, not from the buttons, so it stays on the row's border whatever
    // height the table gives.
    m_line->setFrame(ui::Rect(0, bounds.height() - kTaskCellLineHeight, width, kTaskCellLineHeight));
}

double KXMyTaskListCell::calculateBasicInfoCell()
{
    ui::Rect frame = bounds();
    // The measuring cell is in no table that would size it, so it takes the screen's width. Names
    // wrap by this width, and the result fits only rows that are as wide.
    frame.size.width = taskCellScreenWidth();
    setBounds(frame);
    const double textWidth = frame.width() - 2 * EdgeInset;
    // With a name 18 high this adds up to 87.6 plus ButtonHeight, and the returned height is 1
    // more.
    const double content = kTaskCellNameTop + nameHeight(textWidth) + kTaskCellRewardGap + kTaskCellRewardHeight + kTaskCellLabelLineGap
        + kTaskCellLabelLineHeight + kTaskCellButtonTop + ButtonHeight + kTaskCellButtonBottom;
    return content + 1;
}

void KXMyTaskListCell::detailClicked(ui::Button *)
{
    // The block may be unset, as on the measuring cell, and the tap then does nothing.
    if (m_detailBlock)
        m_detailBlock(m_task);
}

void KXMyTaskListCell::goBTNClicked(ui::Button *)
{
    if (m_doBlock)
        m_doBlock(m_task);
}
