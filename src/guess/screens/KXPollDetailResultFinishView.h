#pragma once

#include "guess/screens/KXPollDetailResultView.h"

// The bet stands (betting still open, or the result being drawn): the side
// chosen, the stake, the user's wins, and buttons to bet more (code 2),
// invite (5) and see the stake board (0).
class KXPollDetailResultFinishView : public KXPollDetailResultView {
    Q_OBJECT

public:
    KXPollDetailResultFinishView();
    ~KXPollDetailResultFinishView() override;

    void setData(std::shared_ptr<KBaseContent> data) override;
    void setGameData(std::shared_ptr<CompetitionsMatchDetailDataTeams> gameData) override;

    ui::Label *titleLbl() const { return m_titleLbl; }
    ui::Label *coinLbl() const { return m_coinLbl; }
    ui::Label *countLbl() const { return m_countLbl; }
    ui::Button *continueBTN() const { return m_continueBTN; }
    ui::Button *inviteBTN() const { return m_inviteBTN; }
    ui::View *btnBGView() const { return m_btnBGView; }
    ui::Button *rankingButton() const { return m_rankingButton; }

    void onContinue();
    void onInvite();
    void goRank4BetAction();

    static constexpr double Height = 220;
    static constexpr double NarrowBarWidth = 250;
    static constexpr double WideBarWidth = 310;
    static constexpr double ButtonGap = 7;

protected:
    void awakeFromNib() override;

private:
    // The bar's width and its buttons: the continue button alone as wide as
    // the bar when hidden, else half the bar less the gap, beside invite.
    void layOutButtons(bool drawing);

    ui::Label *m_titleLbl = nullptr;
    ui::Label *m_coinLbl = nullptr;
    ui::Label *m_countLbl = nullptr;
    ui::Button *m_continueBTN = nullptr;
    ui::Button *m_inviteBTN = nullptr;
    ui::View *m_btnBGView = nullptr;
    ui::Button *m_rankingButton = nullptr;
};
