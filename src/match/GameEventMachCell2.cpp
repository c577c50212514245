/*
 * Builds and fills the table row for one match. The constructor builds the view tree through
 * awakeFromNib, setData then fills it from a match record, and showState picks one of two looks by
 * the match's status: start time with reminder button, or score with state badge. A theme change
 * sets the colours again and repeats the state. The two title strip flags are read while a record
 * is being set, so they have to be in place before it. The record is shared with its giver, not
 * copied.
 */
#include "match/GameEventMachCell2.h"

#include "match/MatchReminders.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/LineView.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

namespace {

const QString kCellScoreSeparatorPicture = QStringLiteral("赛事-比分间隔条");
const QString kCellAlarmPicture = QStringLiteral("闹钟-未开始");
const QString kCellFinishedPicture = QStringLiteral("赛事-已结束");
const QString kCellRunningPicture = QStringLiteral("赛事-进行中");
const QString kCellCommentPicture = QStringLiteral("赛事列表-评论");
const QString kCellScorePictureFormat = QStringLiteral("%1.png");
const QString kCellHintFormat = QStringLiteral("%1 开赛");
const QString kCellTeamNameKey = QStringLiteral("T1");
const QString kCellAlertTitleKey = QStringLiteral("T2");
const QString kCellAlertSelectedKey = QStringLiteral("T5");
const QString kCellRunningTitleKey = QStringLiteral("T7");
const QString kCellFinishedTitleKey = QStringLiteral("T17");
const QString kCellStripKey = QStringLiteral("B2");
const QString kCellSepKey = QStringLiteral("L1");
const QString kCellBottomLineHex = QStringLiteral("303A42");
const QString kCellCompetitionHex = QStringLiteral("576769");
constexpr double kCellHeadSide = 45;
constexpr double kCellHeadY = 16;
constexpr double kCellTeamSideInset = 30;
constexpr double kCellNameWidth = 100;
constexpr double kCellNameHeight = 20;
constexpr double kCellNameGap = 6;
constexpr double kCellScoreWidth = 24;
constexpr double kCellScoreHeight = 34;
constexpr double kCellScoreY = 20;
constexpr double kCellSeparatorWidth = 14;
constexpr double kCellScoreGap = 6;
constexpr double kCellBadgeWidth = 80;
constexpr double kCellBadgeHeight = 22;
constexpr double kCellBadgeY = 62;
constexpr double kCellHintY = 24;
constexpr double kCellHintWidth = 140;
constexpr double kCellHintHeight = 18;
constexpr double kCellAlarmSide = 30;
constexpr double kCellAlarmY = 50;
constexpr double kCellCommentWidth = 60;
constexpr double kCellCommentHeight = 20;
constexpr double kCellCommentInset = 12;
constexpr double kCellCompetitionInset = 15;
constexpr double kCellNameFontSize = 13;
constexpr double kCellHintFontSize = 12;
constexpr double kCellStripFontSize = 12;
constexpr double kCellBadgeFontSize = 12;
constexpr double kCellLineHeight = 0.5;

// Read from the screen at every call, so the frames that setData sets follow the current width.
double cellWidthOfMatchRow() { return ui::Screen::bounds().width(); }

// The label comes back centred and already added to the parent; a caller that wants another
// alignment sets it afterwards, as the competition label does.
BaseLabel *makeMatchRowLabel(ui::View *parent, const ui::Rect &frame, double fontSize)
{
    auto *label = new BaseLabel(frame);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    parent->addSubview(label);
    return label;
}

ui::ImageView *makeMatchRowImage(ui::View *parent, const ui::Rect &frame)
{
    auto *image = new ui::ImageView(frame);
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    parent->addSubview(image);
    return image;
}

// The list sets every shown row again each time a match starts: a value the
// row already shows is not set again, so only what changed is laid out and
// repainted.
void showPicture(ui::ImageView *view, const ui::Image &picture)
{
    if (!(view->image() == picture))
        view->setImage(picture);
}

void showPicture(ui::Button *button, const ui::Image &picture)
{
    if (!(button->image(ui::ControlStateNormal) == picture))
        button->setImage(picture, ui::ControlStateNormal);
}

void showTitle(ui::Button *button, const QString &title)
{
    // QString compares a null and an empty string as equal, so nullness is compared separately;
    // otherwise a change between the two would not reach the button.
    const QString shown = button->title(ui::ControlStateNormal);
    if (shown != title || shown.isNull() != title.isNull())
        button->setTitle(title, ui::ControlStateNormal);
}

// The key alone is not enough: after a theme change the same key can stand for another colour, so
// the colour on screen is compared with the key's present one as well.
void showTextColour(ui::Label *label, const QString &colorKey)
{
    if (kxconfig::configText(label) != colorKey || label->textColor() != KXAppEngine::colorForColorKey(colorKey))
        kxconfig::setConfigText(label, colorKey);
}

void showTitleColour(ui::Button *button, const QString &colorKey)
{
    if (kxconfig::configNText(button) != colorKey ||
        button->titleColor(ui::ControlStateNormal) != KXAppEngine::colorForColorKey(colorKey))
        kxconfig::setConfigNText(button, colorKey);
}

} // namespace

GameEventMachCell2::GameEventMachCell2(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    GameEventMachCell2::awakeFromNib();
}

GameEventMachCell2::~GameEventMachCell2() = default;

void GameEventMachCell2::awakeFromNib()
{
    // The body view doubles as the mark that the tree exists; without this test a second call
    // would add a second set of views over the first.
    if (m_bodyView)
        return;
    const double w = cellWidthOfMatchRow();
    contentView()->setBackgroundColor(QColor(Qt::transparent));
    setBackgroundColor(QColor(Qt::transparent));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // The strip takes 8 to 38 from the top and the body follows from 38 to 151. setData moves both
    // when the gap or the whole strip is left out.
    m_titleView = new ui::View(ui::Rect(0, TitleGap, w, TitleHeight));
    m_topSepLine = new LineView(ui::Rect(0, 0, w, kCellLineHeight));
    m_titleView->addSubview(m_topSepLine);
    m_matchDetail = makeMatchRowLabel(m_titleView, ui::Rect(kCellCompetitionInset, 0, w - 2 * kCellCompetitionInset, TitleHeight), kCellStripFontSize);
    m_matchDetail->setTextAlignment(ui::TextAlignment::Left);
    contentView()->addSubview(m_titleView);

    // Has to be set before the two calls below: buildBody adds its views to it, and
    // viewSwitchTheme returns early while it is null.
    m_bodyView = new ui::View(ui::Rect(0, m_titleView->frame().maxY(), w, BodyHeight));
    contentView()->addSubview(m_bodyView);
    buildBody();
    viewSwitchTheme();
}

void GameEventMachCell2::buildBody()
{
    const double w = cellWidthOfMatchRow();
    const double center = w / 2;
    // Works out to x = 30 + 27.5 - 15 = 42.5, which puts the middle of the logo at 65. The name is
    // centred on that middle and so starts at 15.
    m_team1Head = makeMatchRowImage(m_bodyView, ui::Rect(kCellTeamSideInset + (kCellNameWidth - kCellHeadSide) / 2 - kCellTeamSideInset / 2, kCellHeadY, kCellHeadSide, kCellHeadSide));
    // Mirrors the left logo: at a width of 320 the left one ends at 87.5, so this one starts at
    // 232.5 and leaves the same 42.5 to the edge.
    m_team2Head = makeMatchRowImage(m_bodyView, ui::Rect(w - m_team1Head->frame().maxX(), kCellHeadY, kCellHeadSide, kCellHeadSide));
    const double nameY = kCellHeadY + kCellHeadSide + kCellNameGap;
    m_team1Name = makeMatchRowLabel(m_bodyView, ui::Rect(m_team1Head->frame().midX() - kCellNameWidth / 2, nameY, kCellNameWidth, kCellNameHeight), kCellNameFontSize);
    m_team2Name = makeMatchRowLabel(m_bodyView, ui::Rect(m_team2Head->frame().midX() - kCellNameWidth / 2, nameY, kCellNameWidth, kCellNameHeight), kCellNameFontSize);

    // The score pictures are placed outwards from this separator. At a width of 320 it spans 153
    // to 167, the left score starts at 123 and the right one at 173.
    m_tempImage = makeMatchRowImage(m_bodyView, ui::Rect(center - kCellSeparatorWidth / 2, kCellScoreY, kCellSeparatorWidth, kCellScoreHeight));
    m_tempImage->setImage(ui::imageNamed(kCellScoreSeparatorPicture));
    m_team1Scrol = makeMatchRowImage(m_bodyView, ui::Rect(m_tempImage->frame().x() - kCellScoreGap - kCellScoreWidth, kCellScoreY, kCellScoreWidth, kCellScoreHeight));
    m_team2Scrol = makeMatchRowImage(m_bodyView, ui::Rect(m_tempImage->frame().maxX() + kCellScoreGap, kCellScoreY, kCellScoreWidth, kCellScoreHeight));

    // The hint and the alarm button lie over the same area as the scores and the badge; showState
    // keeps the two groups from being visible together.
    m_matchHintLbl = makeMatchRowLabel(m_bodyView, ui::Rect(center - kCellHintWidth / 2, kCellHintY, kCellHintWidth, kCellHintHeight), kCellHintFontSize);
    m_alertBtn = new ui::Button(ui::Button::Type::Custom, ui::Rect(center - kCellAlarmSide / 2, kCellAlarmY, kCellAlarmSide, kCellAlarmSide));
    m_alertBtn->setImage(ui::imageNamed(kCellAlarmPicture), ui::ControlStateNormal);
    m_alertBtn->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) { onAlert(static_cast<ui::Button *>(&sender)); });
    m_bodyView->addSubview(m_alertBtn);

    m_endBtn = new ui::Button(ui::Button::Type::Custom, ui::Rect(center - kCellBadgeWidth / 2, kCellBadgeY, kCellBadgeWidth, kCellBadgeHeight));
    m_endBtn->setImage(ui::imageNamed(kCellFinishedPicture), ui::ControlStateNormal);
    m_endBtn->titleLabel()->setFont(ui::Font::systemFont(kCellBadgeFontSize));
    // The badge is for display and takes no taps; the comment count below is treated alike.
    m_endBtn->setUserInteractionEnabled(false);
    m_bodyView->addSubview(m_endBtn);

    m_commentBtn = new ui::Button(ui::Button::Type::Custom,
                                  ui::Rect(w - kCellCommentWidth - kCellCommentInset, BodyHeight - kCellCommentHeight - kCellCommentInset,
                                           kCellCommentWidth, kCellCommentHeight));
    m_commentBtn->setImage(ui::imageNamed(kCellCommentPicture), ui::ControlStateNormal);
    m_commentBtn->titleLabel()->setFont(ui::Font::systemFont(kCellHintFontSize));
    m_commentBtn->setUserInteractionEnabled(false);
    m_bodyView->addSubview(m_commentBtn);

    m_bottomLine = new ui::View(ui::Rect(0, BodyHeight - kCellLineHeight, w, kCellLineHeight));
    m_bodyView->addSubview(m_bottomLine);
}

// Runs at the end of the build and again on a theme change. The colours of the hint and the badge
// title depend on the match's state, so they are left to showState.
void GameEventMachCell2::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    if (!m_bodyView)
        return;
    kxconfig::setConfigText(m_team1Name, kCellTeamNameKey);
    kxconfig::setConfigText(m_team2Name, kCellTeamNameKey);
    kxconfig::setConfigBackground(m_titleView, kCellStripKey);
    kxconfig::setConfigBackground(m_bodyView, kCellStripKey);
    m_topSepLine->setConfigBackground(kCellSepKey);
    // This line and the competition name have fixed colours, not theme keys, and look the same in
    // each theme.
    m_bottomLine->setBackgroundColor(kxcolor::kx_colorWithHexString(kCellBottomLineHex));
    m_matchDetail->setTextColor(kxcolor::kx_colorWithHexString(kCellCompetitionHex));
    kxconfig::setConfigNText(m_alertBtn, kCellAlertTitleKey);
    kxconfig::setConfigSText(m_alertBtn, kCellAlertSelectedKey);
    kxconfig::setConfigNText(m_commentBtn, kCellFinishedTitleKey);
    // The placeholders follow the theme: the logos are asked for again.
    for (Logo &logo : m_logos)
        logo.settled = false;
    // During the build there is no match yet, and showState reads it without a check. The logos
    // cleared above are not fetched here but at the next setData.
    if (m_match)
        showState();
}

void GameEventMachCell2::setData(std::any record)
{
    // The pointer form of any_cast gives null for another type instead of throwing. The result
    // points into record, so the base class is handed a copy below; moving record there would
    // empty what match points to.
    auto *match = std::any_cast<std::shared_ptr<GameScheduleListDataListMatch>>(&record);
    BaseTableViewCell::setData(record);
    if (!match || !*match)
        return;
    m_match = *match;
    // A count of "-1" is shown as "0". The change is written into the shared record, so other
    // holders of this match see it too.
    if (m_match->comments == QLatin1String("-1"))
        m_match->comments = QStringLiteral("0");
    showTitle(m_commentBtn, m_match->comments);
    m_bottomLine->setFrame(ui::Rect(0, m_bodyView->frame().height() - kCellLineHeight, cellWidthOfMatchRow(), kCellLineHeight));

    // Without the strip the body moves up to 0 and spans 113.
    if (m_hidelTitleView) {
        m_titleView->setHidden(true);
        m_bodyView->setFrame(ui::Rect(0, 0, cellWidthOfMatchRow(), BodyHeight));
    } else {
        m_titleView->setHidden(false);
        m_matchDetail->setText(m_match->competitions ? m_match->competitions->name : QString());
        // Without the gap the strip lies at 0 to 30 and the body ends at 143; with it, at 8 to 38
        // and 151. The body's frame is taken from the strip's, so the strip is placed first.
        m_titleView->setFrame(ui::Rect(0, m_hideTopSepLine ? 0 : TitleGap, cellWidthOfMatchRow(), TitleHeight));
        m_bodyView->setFrame(ui::Rect(0, m_titleView->frame().maxY(), cellWidthOfMatchRow(), BodyHeight));
    }

    const auto teams = m_match->teams.records();
    if (!teams.empty()) {
        showLogo(0, m_team1Head, teams[0]->logo);
        m_team1Name->setText(teams[0]->name);
    }
    if (teams.size() >= 2) {
        showLogo(1, m_team2Head, teams[1]->logo);
        m_team2Name->setText(teams[1]->name);
    }
    const qint64 now = KXClock::nowMSecsSinceEpoch() / 1000;
    // Both times are in seconds. A timestamp that is not a number reads as 0, which lies in the
    // past and disables the button.
    m_alertBtn->setEnabled(m_match->timestamp.toLongLong() - now >= qint64(MatchReminders::LeadSeconds));
    showState();
}

// Needs a match; setData and viewSwitchTheme make sure of one before calling.
void GameEventMachCell2::showState()
{
    // An empty or non-numeric status also reads as 0 and is shown as not started.
    const int status = m_match->status.toInt();
    const bool notStarted = status == 0;
    m_alertBtn->setHidden(!notStarted);
    m_matchHintLbl->setHidden(!notStarted);
    m_endBtn->setHidden(notStarted);
    m_team1Scrol->setHidden(notStarted);
    m_team2Scrol->setHidden(notStarted);
    m_tempImage->setHidden(notStarted);
    if (notStarted) {
        // A time of "18:00" becomes "18:00 开赛".
        m_matchHintLbl->setText(kCellHintFormat.arg(m_match->time));
        // Rows are reused, so the mark is read anew for this match. It comes before colourHint,
        // which takes its colour from the button's selection.
        m_alertBtn->setSelected(MatchReminders::isReminded(m_match->match_id));
        colourHint();
        return;
    }
    // Status 1 is running; whatever else gets this far, such as 2, is shown as finished.
    const bool running = status == 1;
    showTitle(m_endBtn, running ? RunningText : FinishedText);
    showPicture(m_endBtn, ui::imageNamed(running ? kCellRunningPicture : kCellFinishedPicture));
    showTitleColour(m_endBtn, running ? kCellRunningTitleKey : kCellFinishedTitleKey);
    const auto teams = m_match->teams.records();
    // A score is one picture named after its value: a score of "3" loads "3.png".
    if (!teams.empty())
        showPicture(m_team1Scrol, ui::imageNamed(kCellScorePictureFormat.arg(teams[0]->score)));
    if (teams.size() >= 2)
        showPicture(m_team2Scrol, ui::imageNamed(kCellScorePictureFormat.arg(teams[1]->score)));
}

// Loads a team's logo, side 0 being the left one and 1 the right, unless the row already shows the
// final picture for this address.
void GameEventMachCell2::showLogo(int side, ui::ImageView *head, const QString &address)
{
    // A logo that arrived, or the placeholder of a row without one, stays;
    // one still on its way or that failed is asked for again.
    Logo &logo = m_logos[side];
    if (logo.settled && logo.address == address)
        return;
    logo.address = address;
    logo.settled = false;
    // Numbers the requests of this side. If the row is reused while request 1 is loading, the new
    // logo becomes request 2, and a late answer to 1 no longer matches and cannot mark the new
    // logo as settled.
    const quint64 asked = ++logo.request;
    // The row may be destroyed before the picture arrives; the guarded pointer is then null and
    // the answer is dropped.
    QPointer<GameEventMachCell2> self(this);
    kxwebimage::kx_setImageWithURL(head, address, KXPlaceholderTypeTextSmall, [self, side, asked](const img::LoadResult &result) {
        if (self && self->m_logos[side].request == asked && result.stage == img::LoadStage::Finished && result.error.isNull())
            self->m_logos[side].settled = true;
    });
    // With no address no picture will follow, so the placeholder is final and is not asked for
    // again.
    if (address.isEmpty())
        logo.settled = true;
}

// Follows the button's selection, so it must be called after that has been set.
void GameEventMachCell2::colourHint()
{
    showTextColour(m_matchHintLbl, m_alertBtn->isSelected() ? kCellAlertSelectedKey : kCellAlertTitleKey);
}

// Flips the reminder: the button's new selection decides whether one is added or removed.
void GameEventMachCell2::onAlert(ui::Button *button)
{
    if (!m_match || !button)
        return;
    const qint64 now = KXClock::nowMSecsSinceEpoch() / 1000;
    // Checked again at the tap, because the button was enabled when the record was set and time
    // has passed since. Too late, neither setting nor cancelling goes through, and the selection
    // stays as it was.
    if (!MatchReminders::canRemind(double(m_match->timestamp.toLongLong() - now))) {
        ui::Toast::showInfo(MatchReminders::TooLateText);
        return;
    }
    button->setSelected(!button->isSelected());
    if (button->isSelected()) {
        QStringList names;
        for (const auto &team : m_match->teams.records())
            names.append(team->name);
        MatchReminders::add({m_match->match_id, m_match->timestamp.toDouble(), names,
                             m_match->competitions ? m_match->competitions->name : QString()});
        ui::Toast::showSuccess(MatchReminders::SetText);
    } else {
        MatchReminders::remove(m_match->match_id);
        ui::Toast::showSuccess(MatchReminders::CancelledText);
    }
    colourHint();
}

// Acts like a tap on the button, so it flips the reminder: a second call undoes the first.
void GameEventMachCell2::setInterestingStatus()
{
    onAlert(m_alertBtn);
}

// Lasts until the next setData, which works out the enabled state from the start time again.
void GameEventMachCell2::disEnableAlertBtn()
{
    if (m_alertBtn->isEnabled())
        m_alertBtn->setEnabled(false);
}

// Appends to one stored string: "12" followed by "34" is kept as "12&34".
void GameEventMachCell2::saveRemindMatchID(const QString &matchID)
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    const QString kept = defaults.stringForKey(RemindListKey);
    defaults.setObject(kept.isEmpty() ? matchID : kept + "&" + matchID, RemindListKey);
    defaults.synchronize();
}

bool GameEventMachCell2::checkMacthIsRemind(const QString &matchID)
{
    const QString kept = fnd::UserDefaults::standard().stringForKey(RemindListKey);
    return !kept.isEmpty() && kept.contains(matchID);
}
