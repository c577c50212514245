/*
 * Sets up a titled screen whose content is built and loaded by a KXGuessRankBoard of the
 * CurrentBet kind.
 */
#include "guess/screens/KXGuessRank4CurrentBetVC.h"

#include "foundation/ClassRegistry.h"

KXGuessRank4CurrentBetVC::KXGuessRank4CurrentBetVC()
    : m_board(new KXGuessRankBoard(KXGuessRankBoard::Kind::CurrentBet, this))
{
}

KXGuessRank4CurrentBetVC::~KXGuessRank4CurrentBetVC() = default;

bool KXGuessRank4CurrentBetVC::registerByName()
{
    // A function-local static, so the registration runs once and later calls return its stored
    // result.
    static const bool registered = fnd::ClassRegistry::registerClass<KXGuessRank4CurrentBetVC, ui::ViewController>(
        QStringLiteral("KXGuessRank4CurrentBetVC"));
    return registered;
}

void KXGuessRank4CurrentBetVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_board->viewDidLoad();
}
