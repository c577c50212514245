#include "inscription/HeroInscriptionVC.h"

#include "foundation/ClassRegistry.h"

HeroInscriptionVC::HeroInscriptionVC() = default;

HeroInscriptionVC::~HeroInscriptionVC() = default;

bool HeroInscriptionVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<HeroInscriptionVC, ui::ViewController>(QStringLiteral("HeroInscriptionVC"));
    return registered;
}

void HeroInscriptionVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
