#include "herodb/HeroDetailVC.h"

#include "foundation/ClassRegistry.h"

HeroDetailVC::HeroDetailVC() = default;

HeroDetailVC::~HeroDetailVC() = default;

void HeroDetailVC::setData(std::shared_ptr<HeroInfoData> data)
{
    m_data = std::move(data);
}

bool HeroDetailVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<HeroDetailVC, ui::ViewController>(QStringLiteral("HeroDetailVC"));
    return registered;
}
