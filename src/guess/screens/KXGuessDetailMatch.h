#pragma once

#include "guess/screens/KXGuessDetailMatchDelegate.h"

#include "ui/View.h"

#include <QString>

#include <memory>

class BetInfoV2Data;
class CompetitionDetail;
class CompetitionsTeam;
class GuessDetail;
class YJFightingView;

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
}

// The header over the guess detail and the match detail: the two teams with
// logos and scores, the match state, date and time, and while the match has
// an opened guess its bet rows: each option's total and odds, the split bar,
// one bet button per option and the count-down to the close of betting.
// The count-down lives in the guess record the owner handed over, so every
// reader of that record sees the time left. It sends no request; taps go to
// the delegate. The owner calls stopTimer before it lets the header go.
class KXGuessDetailMatch : public ui::View {
    Q_OBJECT

public:
    explicit KXGuessDetailMatch(const ui::Rect &frame = ui::Rect());
    ~KXGuessDetailMatch() override;

    static KXGuessDetailMatch *viewWithDelegate(KXGuessDetailMatchDelegate *delegate, bool showGuess);

    bool showGuess() const { return m_showGuess; }
    void setShowGuess(bool showGuess);
    bool isMatchData() const { return m_isMatchData; }
    KXGuessDetailMatchDelegate *delegate() const { return m_delegate; }
    void setDelegate(KXGuessDetailMatchDelegate *delegate) { m_delegate = delegate; }

    // Guess-detail mode: the match of the guess; no bet buttons.
    void configWithCompetitionDetail(std::shared_ptr<CompetitionDetail> detail);
    // Match mode: state 0 not started, 1 in progress, 2 finished; bet buttons shown.
    void configWithMatchState(int state, const QString &date, const QString &time,
                              std::shared_ptr<CompetitionsTeam> team1, std::shared_ptr<CompetitionsTeam> team2);
    // The bet rows from the guess (none, or status 0: hidden). The record is
    // kept and counted down in place.
    void configWithGuessDetail(std::shared_ptr<GuessDetail> guessDetail);
    // The same from the older record: its decimal texts read as numbers.
    void configWithGuessDetail(const BetInfoV2Data &betInfo);

    void startTimer();
    void stopTimer();
    void updateTimer();
    void betAction(ui::Button *button);

    const std::shared_ptr<GuessDetail> &guessDetail() const { return m_guessDetail; }
    const std::shared_ptr<CompetitionDetail> &competitionDetail() const { return m_competitionDetail; }
    const std::shared_ptr<CompetitionsTeam> &team1() const { return m_team1; }
    const std::shared_ptr<CompetitionsTeam> &team2() const { return m_team2; }
    // The running count-down, or null.
    fnd::Timer *timer() const { return m_timer; }

    ui::View *contentView1() const { return m_contentView1; }
    ui::View *contentView2() const { return m_contentView2; }
    ui::View *contentView3() const { return m_contentView3; }
    ui::ImageView *leftIcon() const { return m_leftIcon; }
    ui::ImageView *rightIcon() const { return m_rightIcon; }
    ui::ImageView *leftNumber() const { return m_leftNumber; }
    ui::ImageView *rightNumber() const { return m_rightNumber; }
    ui::ImageView *statusIcon() const { return m_statusIcon; }
    ui::Label *statusLabel() const { return m_statusLabel; }
    ui::Label *dateLabel() const { return m_dateLabel; }
    ui::ImageView *leftScoreIcon() const { return m_leftScoreIcon; }
    ui::ImageView *rightScoreIcon() const { return m_rightScoreIcon; }
    ui::Label *leftScoreLabel() const { return m_leftScoreLabel; }
    ui::Label *rightScoreLabel() const { return m_rightScoreLabel; }
    ui::Label *leftRateLabel() const { return m_leftRateLabel; }
    ui::Label *rightRateLabel() const { return m_rightRateLabel; }
    YJFightingView *fightingView() const { return m_fightingView; }
    ui::Button *leftBetButton() const { return m_leftBetButton; }
    ui::Button *rightBetButton() const { return m_rightBetButton; }
    ui::Label *loadLabel() const { return m_loadLabel; }
    ui::ImageView *loadIcon() const { return m_loadIcon; }

    void layoutSubviews() override;

    // Heights owners give the header: the match row alone, and with the bet rows.
    static constexpr double MatchHeight = 110;
    static constexpr double GuessHeight = 220;

private:
    void build();
    void configColor();
    void fillMatchRow(int state, const QString &date, const QString &time, const QString &leftLogo,
                      const QString &rightLogo, const QString &leftScore, const QString &rightScore);
    void showClosed();

    bool m_showGuess = false;
    bool m_isMatchData = false;
    KXGuessDetailMatchDelegate *m_delegate = nullptr;
    std::shared_ptr<CompetitionsTeam> m_team1;
    std::shared_ptr<CompetitionsTeam> m_team2;
    std::shared_ptr<CompetitionDetail> m_competitionDetail;
    std::shared_ptr<GuessDetail> m_guessDetail;
    fnd::Timer *m_timer = nullptr;

    ui::View *m_contentView1 = nullptr;
    ui::View *m_contentView2 = nullptr;
    ui::View *m_contentView3 = nullptr;
    ui::ImageView *m_leftIcon = nullptr;
    ui::ImageView *m_rightIcon = nullptr;
    ui::ImageView *m_leftNumber = nullptr;
    ui::ImageView *m_rightNumber = nullptr;
    ui::ImageView *m_statusIcon = nullptr;
    ui::Label *m_statusLabel = nullptr;
    ui::Label *m_dateLabel = nullptr;
    ui::ImageView *m_leftScoreIcon = nullptr;
    ui::ImageView *m_rightScoreIcon = nullptr;
    ui::Label *m_leftScoreLabel = nullptr;
    ui::Label *m_rightScoreLabel = nullptr;
    ui::Label *m_leftRateLabel = nullptr;
    ui::Label *m_rightRateLabel = nullptr;
    YJFightingView *m_fightingView = nullptr;
    ui::Button *m_leftBetButton = nullptr;
    ui::Button *m_rightBetButton = nullptr;
    ui::Label *m_loadLabel = nullptr;
    ui::ImageView *m_loadIcon = nullptr;
};
