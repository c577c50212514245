#pragma once

#include "ui/View.h"

#include <QPointer>
#include <QString>

#include <memory>

class BetInfoV2;
class CompetitionsMatchDetail;
class YJFightingView;

namespace fnd {
class Timer;
}

namespace ui {
class Button;
class ImageView;
class Label;
class ViewController;
}

// The older betting screen's guess header: the match (logos, scores, date,
// state) and, when the remote configuration turns them on, the guess's
// figures (stakes, odds, split, the countdown to the close of betting) with
// a bet button per side that opens the betting screen for that side. The
// countdown lowers the guess's own bet_countdown_time, which the betting
// screen reads.
class PollHead : public ui::View {
    Q_OBJECT

public:
    PollHead();
    explicit PollHead(const ui::Rect &frame);
    // The decoding initialiser of a header that a layout file holds.
    static PollHead *initWithCoder();
    ~PollHead() override;

    const std::shared_ptr<CompetitionsMatchDetail> &data() const { return m_data; }
    void setData(std::shared_ptr<CompetitionsMatchDetail> data);
    const std::shared_ptr<BetInfoV2> &pollData() const { return m_pollData; }
    void setPollData(std::shared_ptr<BetInfoV2> pollData);
    bool needBet() const { return m_needBet; }
    void setNeedBet(bool needBet);
    ui::ViewController *controller() const { return m_controller; }
    void setController(ui::ViewController *controller) { m_controller = controller; }

    void startTimer();
    void endTimer();
    void updateTime();
    bool timerRunning() const;
    // The timer's next tick at once (tests; the countdown's own step).
    void fireTimer();
    // The bet button's action; the side is the button's attached "0" or "1".
    void onPoll(ui::Button *sender);

    ui::View *bgView() const { return m_bgView; }
    ui::ImageView *leftIconimg() const { return m_leftIconimg; }
    ui::ImageView *rightIconImg() const { return m_rightIconImg; }
    ui::ImageView *leftScoreImg() const { return m_leftScoreImg; }
    ui::ImageView *rightScoreImg() const { return m_rightScoreImg; }
    ui::Label *leftMoney() const { return m_leftMoney; }
    ui::Label *rightMoney() const { return m_rightMoney; }
    ui::Label *leftPersent() const { return m_leftPersent; }
    ui::Label *rightPersent() const { return m_rightPersent; }
    ui::Button *leftBTN() const { return m_leftBTN; }
    ui::Button *rightBTN() const { return m_rightBTN; }
    ui::View *scoreBG() const { return m_scoreBG; }
    ui::ImageView *stateImg() const { return m_stateImg; }
    ui::Label *stateLbl() const { return m_stateLbl; }
    ui::Label *timeLbl() const { return m_timeLbl; }
    ui::Label *pollStateLbl() const { return m_pollStateLbl; }
    ui::ImageView *pollStateImg() const { return m_pollStateImg; }
    YJFightingView *fightingView() const { return m_fightingView; }

    // The picture of a side's score: named by the score's decimal text, and
    // only for a score that reads as a whole number ("" for anything else).
    static QString scoreImageName(const QString &score);

    static constexpr double FullHeight = 122;
    static constexpr double ShortHeight = 74;

private:
    void setUp();
    void addMatchData();
    void showBetBTN(bool show);
    void updateFightView();
    void resize(double height);

    std::shared_ptr<CompetitionsMatchDetail> m_data;
    std::shared_ptr<BetInfoV2> m_pollData;
    bool m_needBet = true;
    QPointer<ui::ViewController> m_controller;
    fnd::Timer *m_timer = nullptr;

    ui::View *m_bgView = nullptr;
    ui::ImageView *m_leftIconimg = nullptr;
    ui::ImageView *m_rightIconImg = nullptr;
    ui::ImageView *m_leftScoreImg = nullptr;
    ui::ImageView *m_rightScoreImg = nullptr;
    ui::Label *m_leftMoney = nullptr;
    ui::Label *m_rightMoney = nullptr;
    ui::Label *m_leftPersent = nullptr;
    ui::Label *m_rightPersent = nullptr;
    ui::Button *m_leftBTN = nullptr;
    ui::Button *m_rightBTN = nullptr;
    ui::View *m_scoreBG = nullptr;
    ui::ImageView *m_stateImg = nullptr;
    ui::Label *m_stateLbl = nullptr;
    ui::Label *m_timeLbl = nullptr;
    ui::Label *m_pollStateLbl = nullptr;
    ui::ImageView *m_pollStateImg = nullptr;
    YJFightingView *m_fightingView = nullptr;
};
