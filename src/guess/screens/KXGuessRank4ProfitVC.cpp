/*
 * Hosts a KXGuessRankBoard of the Profit kind, a QObject child of the page and so deleted with it.
 */
#include "guess/screens/KXGuessRank4ProfitVC.h"

KXGuessRank4ProfitVC::KXGuessRank4ProfitVC() : m_board(new KXGuessRankBoard(KXGuessRankBoard::Kind::Profit, this)) {}

KXGuessRank4ProfitVC::~KXGuessRank4ProfitVC() = default;

void KXGuessRank4ProfitVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    m_board->viewDidLoad();
}
