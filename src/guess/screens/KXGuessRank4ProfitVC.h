#pragma once

#include "guess/screens/KXGuessRankBoard.h"

#include "ui/controllers/ViewController.h"

// The overall profit board: each player's total winnings (bet.rank4score).
// A page of the TOP100 container (KXGuessRankVC).
class KXGuessRank4ProfitVC : public ui::ViewController {
    Q_OBJECT

public:
    KXGuessRank4ProfitVC();
    ~KXGuessRank4ProfitVC() override;

    KXGuessRankBoard *board() const { return m_board; }

protected:
    void viewDidLoad() override;

private:
    KXGuessRankBoard *m_board;
};
