#include "herodb/HeroScreens.h"

#include "herodb/EquipmentListVC.h"
#include "herodb/HeroController.h"
#include "herodb/HeroDiscountHooks.h"
#include "herodb/HeroSkinViewer.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/HeroSummonerDetailVC.h"
#include "herodb/KXViewDataParse+krov.h"

#include "network/KXViewDataParse.h"

// Each screen's registerByName keeps its own once-only flag, so this list may
// run again (tests) without registering twice.
bool HeroScreens::registerAll()
{
    KXViewDataParse::setEditionViews(&KXViewDataParseKrov::parseView);
    HeroSkinViewer::install();
    HeroDiscountHooks::install();
    bool registered = true;
    registered &= HeroDetailVC::registerByName();
    // screens registered by name: add below
    registered &= HeroSummonerDetailVC::registerByName();
    registered &= HeroController::registerByName();
    registered &= EquipmentListVC::registerByName();
    return registered;
}
