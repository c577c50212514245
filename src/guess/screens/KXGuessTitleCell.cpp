/*
 * Shows one bet record as a row: a coloured kind marker, the title, and a badge for the outcome.
 * configWithGuessRecord turns the record's kind and status into integers and passes them to
 * showKind and showState, which choose texts, colours and pictures. The badge is made of two
 * views, a button with picture and title and a label with the mark on its left part, and showState
 * and layoutSubviews must agree on the width of that part. An unknown status hides both.
 */
#include "guess/screens/KXGuessTitleCell.h"

#include "guess/BetRecordsData.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kTitleCellBackgroundKey = QStringLiteral("B2");
const QString kTitleCellTitleKey = QStringLiteral("T3");
const QString kTitleCellStatusKey = QStringLiteral("T4");
const QString kTitleCellLineKey = QStringLiteral("L1");

const QString kTitleCellTopicKind = QStringLiteral("话题");
const QString kTitleCellTopicColor = QStringLiteral("A93E1E");
const QString kTitleCellTopicPicture = QStringLiteral("我的竞猜-话题");
const QString kTitleCellMatchKind = QStringLiteral("赛事");
const QString kTitleCellMatchColor = QStringLiteral("3C7AAB");
const QString kTitleCellMatchPicture = QStringLiteral("我的竞猜-赛事");

const QString kTitleCellWinPicture = QStringLiteral("我的竞猜-赢-小.png");
const QString kTitleCellLosePicture = QStringLiteral("我的竞猜-赔-小.png");
const QString kTitleCellBettingPicture = QStringLiteral("我的竞猜-未开始.png");
const QString kTitleCellDrawingPicture = QStringLiteral("我的竞猜-开奖中.png");
const QString kTitleCellWinMark = QStringLiteral("赢");
const QString kTitleCellLoseMark = QStringLiteral("赔");
const QString kTitleCellBettingTitle = QStringLiteral("投注中");
const QString kTitleCellDrawingTitle = QStringLiteral("开奖中");
const QString kTitleCellNoProfitTitle = QStringLiteral("无收益");

// The badge's left part carries the mark; its title starts after it.
constexpr double kTitleCellMarkedInset = 25;
constexpr double kTitleCellMargin = 15;
constexpr double kTitleCellKindLineWidth = 3;
constexpr double kTitleCellKindLineHeight = 14;
constexpr double kTitleCellKindWidth = 30;
constexpr double kTitleCellGap = 6;
constexpr double kTitleCellBadgeWidth = 80;
constexpr double kTitleCellBadgeHeight = 22;
constexpr double kTitleCellTitleFont = 14;
constexpr double kTitleCellKindFont = 12;
constexpr double kTitleCellStatusFont = 12;
constexpr double kTitleCellLineHeight = 0.5;

} // namespace

KXGuessTitleCell::KXGuessTitleCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    m_bgView = new ui::View();
    kxconfig::setConfigBackground(m_bgView, kTitleCellBackgroundKey);
    m_gussTypeLine = new ui::ImageView();
    m_guessTypeLabel = new BaseLabel();
    m_guessTypeLabel->setFont(ui::Font::systemFont(kTitleCellKindFont));
    m_titleLabel = new ui::Label();
    m_titleLabel->setFont(ui::Font::systemFont(kTitleCellTitleFont));
    kxconfig::setConfigText(m_titleLabel, kTitleCellTitleKey);
    m_statusButton = new ui::Button();
    // A button is used for its background picture with a title on top; it takes no touches itself,
    // so the badge does not act as a control within the row.
    m_statusButton->setUserInteractionEnabled(false);
    m_statusButton->titleLabel()->setFont(ui::Font::systemFont(kTitleCellStatusFont));
    kxconfig::setConfigNText(m_statusButton, kTitleCellStatusKey);
    m_statusLabel = new ui::Label();
    m_statusLabel->setFont(ui::Font::systemFont(kTitleCellStatusFont));
    m_statusLabel->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(m_statusLabel, kTitleCellStatusKey);
    m_line = new LineView();
    m_line->setConfigBackground(kTitleCellLineKey);
    // Added from back to front: the background lies under everything, and the mark's label follows
    // the button so that it is drawn over the badge picture.
    for (ui::View *view : {m_bgView, static_cast<ui::View *>(m_gussTypeLine), static_cast<ui::View *>(m_guessTypeLabel),
                           static_cast<ui::View *>(m_titleLabel), static_cast<ui::View *>(m_statusButton),
                           static_cast<ui::View *>(m_statusLabel), static_cast<ui::View *>(m_line)})
        contentView()->addSubview(view);
    // Empty pictures behind the row in both states: a tap lights nothing up.
    setBackgroundView(new ui::ImageView());
    setSelectedBackgroundView(new ui::ImageView());
}

KXGuessTitleCell::~KXGuessTitleCell() = default;

// Can be called again for a reused cell: showKind sets all of its parts on each call, and
// showState either sets the whole badge or hides it.
void KXGuessTitleCell::configWithGuessRecord(const BetRecordsData &record)
{
    m_titleLabel->setText(record.title);
    showKind(kxscan::leadingInteger<int>(record.relate_type));
    showState(kxscan::leadingInteger<int>(record.result_status), record.result_score);
    setNeedsLayout();
}

void KXGuessTitleCell::showKind(int relateType)
{
    // Zero means a match; every other number, negative ones included, is shown as a topic.
    const bool topic = relateType != 0;
    m_guessTypeLabel->setText(topic ? kTitleCellTopicKind : kTitleCellMatchKind);
    // A fixed colour chosen by kind, unlike the title, whose colour comes from a theme key.
    m_guessTypeLabel->setTextColor(kxcolor::kx_colorWithHexString(topic ? kTitleCellTopicColor : kTitleCellMatchColor));
    m_gussTypeLine->setImage(ui::imageNamed(topic ? kTitleCellTopicPicture : kTitleCellMatchPicture));
}

// Maps the status to one State and applies it in a single place, so each case has to name mark,
// picture and title together. Won and lost bets show the score text just as the record has it; the
// other cases use fixed titles.
void KXGuessTitleCell::showState(int resultStatus, const QString &resultScore)
{
    struct State {
        QString mark; // empty: the label is hidden and cleared
        QString picture;
        QString title;
    };
    State state;
    switch (resultStatus) {
    case 0: state = {kTitleCellWinMark, kTitleCellWinPicture, resultScore}; break;
    case 1: state = {kTitleCellLoseMark, kTitleCellLosePicture, resultScore}; break;
    case 2: state = {QString(), kTitleCellBettingPicture, kTitleCellBettingTitle}; break;
    case 3: state = {QString(), kTitleCellDrawingPicture, kTitleCellDrawingTitle}; break;
    // Refunded: the win badge, told apart by its title alone.
    case 4: state = {kTitleCellWinMark, kTitleCellWinPicture, kTitleCellNoProfitTitle}; break;
    // Returns with the old texts and picture still set but out of sight. The next known status
    // replaces them all and shows the button again.
    default:
        m_statusLabel->setHidden(true);
        m_statusButton->setHidden(true);
        return;
    }
    m_statusButton->setHidden(false);
    m_statusLabel->setHidden(state.mark.isEmpty());
    m_statusLabel->setText(state.mark);
    // With a mark the title keeps the 80 - 25 = 55 points to its right. Without one the inset must
    // go back to zero, or a reused cell would keep its title pushed aside.
    m_statusButton->setContentEdgeInsets(ui::EdgeInsets(0, state.mark.isEmpty() ? 0 : kTitleCellMarkedInset, 0, 0));
    m_statusButton->setBackgroundImage(ui::imageNamed(state.picture), ui::ControlStateNormal);
    m_statusButton->setTitle(state.title, ui::ControlStateNormal);
}

// Places the kind from the left edge and the badge from the right, and gives the title the rest.
// At a width of 375 the kind text starts at 24, the title at 60 and the badge at 280, which leaves
// the title 280 - 6 - 60 = 214 points.
void KXGuessTitleCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    m_bgView->setFrame(bounds);
    m_gussTypeLine->setFrame(ui::Rect(kTitleCellMargin, (h - kTitleCellKindLineHeight) / 2, kTitleCellKindLineWidth, kTitleCellKindLineHeight));
    const double kindX = kTitleCellMargin + kTitleCellKindLineWidth + kTitleCellGap;
    m_guessTypeLabel->setFrame(ui::Rect(kindX, 0, kTitleCellKindWidth, h));
    // The badge's room is kept even while it is hidden, so titles end at the same place in every
    // row of the same width.
    const double badgeX = w - kTitleCellMargin - kTitleCellBadgeWidth;
    m_statusButton->setFrame(ui::Rect(badgeX, (h - kTitleCellBadgeHeight) / 2, kTitleCellBadgeWidth, kTitleCellBadgeHeight));
    // Covers the badge's left 25 points, the same constant showState uses as the title's inset; if
    // the two differed, mark and title could overlap.
    m_statusLabel->setFrame(ui::Rect(badgeX, (h - kTitleCellBadgeHeight) / 2, kTitleCellMarkedInset, kTitleCellBadgeHeight));
    const double titleX = kindX + kTitleCellKindWidth + kTitleCellGap;
    // Below a width of 161 nothing would be left between kind and badge, so the title's width
    // stops at zero rather than turning negative.
    m_titleLabel->setFrame(ui::Rect(titleX, 0, std::max(0.0, badgeX - kTitleCellGap - titleX), h));
    // The separator lies inside the row, along its bottom edge, above the background that fills
    // the whole cell.
    m_line->setFrame(ui::Rect(0, h - kTitleCellLineHeight, w, kTitleCellLineHeight));
}
