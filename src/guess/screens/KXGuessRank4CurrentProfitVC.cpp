/*
 * Sets up a titled screen around a KXGuessRankBoard of the CurrentProfit kind, which does the
 * loading and the display.
 */
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"

#include "foundation/ClassRegistry.h"

KXGuessRank4CurrentProfitVC::KXGuessRank4CurrentProfitVC()
    : m_board(new KXGuessRankBoard(KXGuessRankBoard::Kind::CurrentProfit, this))
{
}

KXGuessRank4CurrentProfitVC::~KXGuessRank4CurrentProfitVC() = default;

bool KXGuessRank4CurrentProfitVC::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<KXGuessRank4CurrentProfitVC, ui::ViewController>(
        QStringLiteral("KXGuessRank4CurrentProfitVC"));
    return registered;
}

void KXGuessRank4CurrentProfitVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    // The board reads the currency and starts its first load from here, so both properties must be
    // set by now.
    m_board->viewDidLoad();
}
