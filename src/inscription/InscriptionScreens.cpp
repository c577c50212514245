#include "inscription/InscriptionScreens.h"

#include "inscription/HeroInscriptionVC.h"
#include "inscription/HeroSkinVC.h"

// Each screen's registerByName keeps its own once-only flag.
bool InscriptionScreens::registerAll()
{
    bool registered = true;
    registered &= HeroInscriptionVC::registerByName();
    registered &= HeroSkinVC::registerByName();
    return registered;
}
