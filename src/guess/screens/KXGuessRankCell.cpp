/*
 * Builds, fills and lays out one leaderboard row. The reuse identifier picks the variant: the
 * constructor sets fonts, alignment and the team column by it, and layoutSubviews places the views
 * by it. Each board-specific config method hands its fields to fillCommon, which sets avatar, name
 * and value and sends the rank through configWithRank to showRank. The rank is kept between calls,
 * so that a theme switch can draw the digits and medal again without the record. The cell observes
 * the theme manager from construction to destruction.
 */
#include "guess/screens/KXGuessRankCell.h"

#include "guess/GuessCurrentRank.h"
#include "guess/GuessDetailOption.h"
#include "guess/GuessRank.h"

#include "widgets/AvatarButton.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxplaceholder.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <limits>

namespace {

const QString kRankCellNameKey = QStringLiteral("T3");
const QString kRankCellTeamKey = QStringLiteral("T3");
const QString kRankCellScoreKey = QStringLiteral("T1");
const QString kRankCellLineKey = QStringLiteral("L1");
const QString kRankMedalPicture = QStringLiteral("排行榜-图标%1");
constexpr int kRankAvatarPlaceholder = 2;
// Compared before digits are made, so a row without a rank stays blank instead of showing a
// 19-digit number.
constexpr qint64 kNoRank = std::numeric_limits<qint64>::max();

constexpr double kRankCellMargin = 15;
constexpr double kRankIconWidth = 40;
constexpr double kRankIconHeight = 40;
constexpr double kRankAvatarSize = 44;
constexpr double kRankFirstAvatarSize = 70;
constexpr double kRankFirstAvatarTop = 24;
constexpr double kRankGap = 10;
constexpr double kRankTeamWidth = 90;
constexpr double kRankScoreWidth = 90;
constexpr double kRankLabelHeight = 20;
constexpr double kRankNameFont = 14;
constexpr double kRankFirstNameFont = 16;
constexpr double kRankScoreFont = 14;
constexpr double kRankLineHeight = 0.5;

// A button draws nothing of its own but its background picture (its image
// and title are subviews); without one, a row's two buttons would each open
// a painter on every frame for nothing.
class RankIconButton : public ui::Button {
protected:
    bool drawsContent() const override { return !displayedBackgroundImage().isNull(); }
};

class RankAvatarButton : public AvatarButton {
protected:
    bool drawsContent() const override { return !displayedBackgroundImage().isNull(); }
};

// The same pixels at the same density: what the icon shows already.
bool samePicture(const ui::Image &a, const ui::Image &b)
{
    // Qt's cache key stands for the shared image data, not for its contents. Equal pictures loaded
    // separately therefore count as different, which costs only a repeated set.
    return a.qimage().cacheKey() == b.qimage().cacheKey() && a.scale() == b.scale();
}

} // namespace

KXGuessRankCell::KXGuessRankCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    m_iconButton = new RankIconButton();
    m_iconButton->setUserInteractionEnabled(false);
    m_avatarButton = new RankAvatarButton();
    m_nameLabel = new ui::Label();
    m_teamLabel = new ui::Label();
    m_scoreLabel = new ui::Label();
    // isFirstRow works this early because the base constructor has already been given the
    // identifier.
    m_nameLabel->setFont(ui::Font::systemFont(isFirstRow() ? kRankFirstNameFont : kRankNameFont));
    m_teamLabel->setFont(ui::Font::systemFont(kRankNameFont));
    m_scoreLabel->setFont(ui::Font::systemFont(kRankScoreFont));
    if (isFirstRow()) {
        m_nameLabel->setTextAlignment(ui::TextAlignment::Center);
        m_scoreLabel->setTextAlignment(ui::TextAlignment::Center);
    } else {
        m_scoreLabel->setTextAlignment(ui::TextAlignment::Right);
    }
    kxconfig::setConfigText(m_nameLabel, kRankCellNameKey);
    kxconfig::setConfigText(m_teamLabel, kRankCellTeamKey);
    kxconfig::setConfigText(m_scoreLabel, kRankCellScoreKey);
    auto *line = new LineView();
    line->setConfigBackground(kRankCellLineKey);
    m_line = line;
    // Only the stake row shows the team. layoutSubviews reads this hidden flag, not the
    // identifier, to decide whether the name must leave room for the column.
    m_teamLabel->setHidden(reuseIdentifier != StakeRowIdentifier);
    for (ui::View *view : {static_cast<ui::View *>(m_iconButton), static_cast<ui::View *>(m_avatarButton),
                           static_cast<ui::View *>(m_nameLabel), static_cast<ui::View *>(m_teamLabel),
                           static_cast<ui::View *>(m_scoreLabel), m_line})
        contentView()->addSubview(view);
    // The manager is given a bare pointer to this cell, so the registration has to be undone in
    // the destructor. Without a manager the row still works but follows no theme.
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

KXGuessRankCell::~KXGuessRankCell()
{
    // Fetched again rather than stored, so a manager that is gone by now is simply skipped.
    // Leaving the cell registered would let a later switch call a destroyed object.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

// Reads each label's key back and sets it again, which takes the colour anew from the theme now in
// force. The rank goes through configWithRank because its digits and medal are pictures, not keyed
// colours.
void KXGuessRankCell::viewSwitchTheme()
{
    // The keys stay as the row or its board set them (the first row's name has its own).
    for (ui::Label *label : {m_nameLabel, m_teamLabel, m_scoreLabel})
        kxconfig::setConfigText(label, kxconfig::configText(label));
    // Empty until the first fill, when there is nothing to redraw.
    if (m_rank)
        configWithRank(*m_rank);
}

bool KXGuessRankCell::isFirstRow() const { return reuseIdentifier() == FirstRowIdentifier; }

// Everything the row shows is in its subviews; its own surface would only be
// a painter opened on every frame for nothing.
bool KXGuessRankCell::drawsContent() const { return false; }

void KXGuessRankCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    m_line->setFrame(ui::Rect(0, h - kRankLineHeight, w, kRankLineHeight));
    if (isFirstRow()) {
        // The tall row stacks its parts: avatar at 24, name at 24 + 70 + 10 = 104, score at 104 +
        // 20 + 10 = 134, ending at 154 within the 192 points the board gives it. The rank icon
        // shares the avatar's top, and the avatar is centred across the width.
        m_iconButton->setFrame(ui::Rect(kRankCellMargin, kRankFirstAvatarTop, kRankIconWidth, kRankIconHeight));
        m_avatarButton->setFrame(ui::Rect((w - kRankFirstAvatarSize) / 2, kRankFirstAvatarTop, kRankFirstAvatarSize,
                                          kRankFirstAvatarSize));
        const double nameTop = kRankFirstAvatarTop + kRankFirstAvatarSize + kRankGap;
        m_nameLabel->setFrame(ui::Rect(kRankCellMargin, nameTop, w - 2 * kRankCellMargin, kRankLabelHeight));
        m_scoreLabel->setFrame(ui::Rect(kRankCellMargin, nameTop + kRankLabelHeight + kRankGap,
                                        w - 2 * kRankCellMargin, kRankLabelHeight));
        // The team is hidden in this variant; an empty frame keeps it from holding any space.
        m_teamLabel->setFrame(ui::Rect());
        return;
    }
    m_iconButton->setFrame(ui::Rect(kRankCellMargin, (h - kRankIconHeight) / 2, kRankIconWidth, kRankIconHeight));
    // Columns are measured from both edges and the name takes what is left between them. From the
    // left, the avatar starts at 15 + 40 + 10 = 65 and the name at 65 + 44 + 10 = 119.
    const double avatarX = kRankCellMargin + kRankIconWidth + kRankGap;
    m_avatarButton->setFrame(ui::Rect(avatarX, (h - kRankAvatarSize) / 2, kRankAvatarSize, kRankAvatarSize));
    const double scoreX = w - kRankCellMargin - kRankScoreWidth;
    m_scoreLabel->setFrame(ui::Rect(scoreX, (h - kRankLabelHeight) / 2, kRankScoreWidth, kRankLabelHeight));
    const double nameX = avatarX + kRankAvatarSize + kRankGap;
    // Without a team column the name ends one gap before the score: at a width of 375 the score
    // starts at 270, so the name runs from 119 to 260.
    double nameRight = scoreX - kRankGap;
    if (!m_teamLabel->isHidden()) {
        m_teamLabel->setFrame(ui::Rect(scoreX - kRankGap - kRankTeamWidth, (h - kRankLabelHeight) / 2, kRankTeamWidth,
                                       kRankLabelHeight));
        // The team column moves the name's right end further left: at a width of 375 the team
        // starts at 170 and the name ends at 160, leaving it 41 points.
        nameRight = m_teamLabel->frame().x() - kRankGap;
    }
    // With the team column shown, the room for the name turns negative below a width of 334, so it
    // is held at zero.
    m_nameLabel->setFrame(ui::Rect(nameX, (h - kRankLabelHeight) / 2, std::max(0.0, nameRight - nameX),
                                   kRankLabelHeight));
}

void KXGuessRankCell::configWithRank(qint64 rank)
{
    // Stored before the early return, so a theme switch repeats the latest state, the blank one
    // included.
    m_rank = rank;
    if (rank == kNoRank) {
        showRank(ui::Image(), ui::Image(), 0);
        return;
    }
    // Rank 2 gets its digits over medal picture 2 with a lift of 7. Rank 4 gets digits, an empty
    // medal and no lift, which also clears what a reused cell had from a top-three row. Zero and
    // negative ranks take that second path too.
    const bool medal = rank >= 1 && rank <= 3;
    showRank(kximage::imageWithNumberString(QString::number(rank)),
             medal ? ui::imageNamed(kRankMedalPicture.arg(rank)) : ui::Image(), medal ? MedalNumberLift : 0);
}

void KXGuessRankCell::showRank(const ui::Image &number, const ui::Image &medal, double lift)
{
    // Each of the button's setters lays its content out again, and a row
    // taken back for another rank mostly keeps its medal (none) and lift.
    if (!samePicture(m_iconButton->image(ui::ControlStateNormal), number))
        m_iconButton->setImage(number, ui::ControlStateNormal);
    if (!samePicture(m_iconButton->backgroundImage(ui::ControlStateNormal), medal))
        m_iconButton->setBackgroundImage(medal, ui::ControlStateNormal);
    // A bottom inset shortens the content area from below and so raises the digits on the medal.
    const ui::EdgeInsets insets(0, 0, lift, 0);
    if (!(m_iconButton->contentEdgeInsets() == insets))
        m_iconButton->setContentEdgeInsets(insets);
}

// Overwrites everything the four boards have in common, so a reused cell keeps none of it from its
// former row. The value is printed as a plain integer without grouping.
void KXGuessRankCell::fillCommon(const QString &avatar, const QString &nickname, qint64 rank, qint64 value)
{
    m_avatarButton->setAvatarUrl(avatar, kxplaceholder::imageWithType(kRankAvatarPlaceholder));
    m_nameLabel->setText(nickname);
    configWithRank(rank);
    m_scoreLabel->setText(QString::number(value));
}

void KXGuessRankCell::configYinLiWithGuessRank(const GuessRank &rank)
{
    fillCommon(rank.user_avatar, rank.user_nickname, rank.rank, rank.win_score_total);
}

// Takes the same record and rank field as the profit board; only the value differs.
void KXGuessRankCell::configLianShengWithGuessRank(const GuessRank &rank)
{
    fillCommon(rank.user_avatar, rank.user_nickname, rank.rank, rank.max_continue_win_count);
}

void KXGuessRankCell::configTouzhuWithGuessCurrentRank(const GuessCurrentRank &rank,
                                                       const std::vector<std::shared_ptr<GuessDetailOption>> &options)
{
    fillCommon(rank.user_avatar, rank.user_nickname, rank.bet_sum_rank, rank.bet_score);
    QString team;
    for (const auto &option : options) {
        // Null entries in the list are skipped. The text is set after the loop even when no id
        // matched, so that a reused row does not keep the former team name.
        if (option && option->id == rank.bet_option_id) {
            team = option->name;
            break;
        }
    }
    m_teamLabel->setText(team);
}

void KXGuessRankCell::configShouYiWithGuessCurrentRank(const GuessCurrentRank &rank)
{
    // The current-guess record carries two ranks. win_rank belongs with real_win here, as
    // bet_sum_rank does with bet_score on the stake board; mixing the pairs would number the rows
    // by the other board's order.
    fillCommon(rank.user_avatar, rank.user_nickname, rank.win_rank, rank.real_win);
}
