#include "herodb/HeroScreens.h"

#include "herodb/EquipmentListVC.h"
#include "herodb/HeroController.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/HeroSummonerDetailVC.h"
#include "inscription/HeroInscriptionVC.h"

// Each screen's registerByName keeps its own once-only flag, so this list may
// run again (tests, the router) without registering twice.
bool HeroScreens::registerAll()
{
    bool registered = true;
    registered &= HeroInscriptionVC::registerByName();
    registered &= HeroDetailVC::registerByName();
    // screens registered by name: add below
    registered &= HeroSummonerDetailVC::registerByName();
    registered &= HeroController::registerByName();
    registered &= EquipmentListVC::registerByName();
    return registered;
}
