#pragma once

class GuessProfitView;

// The owner of a profit board. Each tap is optional: the board reports it
// only to an owner that also derives from that tap's interface.
class GuessProfitViewDelegate {
public:
    virtual ~GuessProfitViewDelegate() = default;
};

// "竞猜盈利榜" was tapped.
class GuessProfitViewBetBangDelegate {
public:
    virtual ~GuessProfitViewBetBangDelegate() = default;
    virtual void gueesProfitViewDidSelectedBetBang(GuessProfitView &view) = 0;
};

// "玩法介绍" was tapped.
class GuessProfitViewPlayIntroduceDelegate {
public:
    virtual ~GuessProfitViewPlayIntroduceDelegate() = default;
    virtual void gueesProfitViewDidSelectedPlayIntroduce(GuessProfitView &view) = 0;
};

// "往期奖励" was tapped.
class GuessProfitViewForthRewardDelegate {
public:
    virtual ~GuessProfitViewForthRewardDelegate() = default;
    virtual void gueesProfitViewDidSelectedForthReward(GuessProfitView &view) = 0;
};
