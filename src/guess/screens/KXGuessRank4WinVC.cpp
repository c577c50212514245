/*
 * Hosts a KXGuessRankBoard of the Win kind, which fills the page from viewDidLoad on.
 */
#include "guess/screens/KXGuessRank4WinVC.h"

KXGuessRank4WinVC::KXGuessRank4WinVC() : m_board(new KXGuessRankBoard(KXGuessRankBoard::Kind::Win, this)) {}

KXGuessRank4WinVC::~KXGuessRank4WinVC() = default;

void KXGuessRank4WinVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    m_board->viewDidLoad();
}
