#include "guess/screens/GuessScreens.h"

#include "guess/screens/CompeteGussVC.h"
#include "guess/screens/KXGuessRank4CurrentBetVC.h"
#include "guess/screens/KXGuessRank4CurrentProfitVC.h"
#include "guess/screens/KXGuessRankVC.h"
#include "guess/screens/KXGuessDetailVC.h"
#include "guess/screens/KXGuessListVC.h"
#include "guess/screens/KXTopicGuessVC.h"
#include "guess/screens/LastRewardVC.h"

// Each screen's registerByName keeps its own once-only flag, so this list may
// run again (tests) without registering twice.
bool GuessScreens::registerAll()
{
    bool registered = true;
    registered &= KXGuessRank4CurrentBetVC::registerByName();
    registered &= KXGuessRank4CurrentProfitVC::registerByName();
    registered &= KXGuessRankVC::registerByName();
    // guess screens registered by name: add below
    registered &= CompeteGussVC::registerByName();
    registered &= KXTopicGuessVC::registerByName();
    registered &= LastRewardVC::registerByName();
    registered &= KXGuessDetailVC::registerByName();
    registered &= KXGuessListVC::registerByName();
    return registered;
}
