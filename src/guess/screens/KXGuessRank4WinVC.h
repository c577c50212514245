#pragma once

#include "guess/screens/KXGuessRankBoard.h"

#include "ui/controllers/ViewController.h"

// The overall win-streak board: each player's longest streak (bet.rank4win).
// A page of the TOP100 container (KXGuessRankVC).
class KXGuessRank4WinVC : public ui::ViewController {
    Q_OBJECT

public:
    KXGuessRank4WinVC();
    ~KXGuessRank4WinVC() override;

    KXGuessRankBoard *board() const { return m_board; }

protected:
    void viewDidLoad() override;

private:
    KXGuessRankBoard *m_board;
};
