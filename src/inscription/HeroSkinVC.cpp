#include "inscription/HeroSkinVC.h"

#include "herodb/model/ModelDataManager.h"

#include "core/kxconfig.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"


namespace {

const QString kHeroSkinTextKey = QStringLiteral("T1");
constexpr double kHeroSkinRowHeight = 30;
constexpr double kHeroSkinInset = 15;
constexpr double kHeroSkinFontSize = 14;

} // namespace

HeroSkinVC::HeroSkinVC() = default;

HeroSkinVC::~HeroSkinVC() = default;

bool HeroSkinVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<HeroSkinVC, ui::ViewController>(QStringLiteral("HeroSkinVC"));
    return registered;
}

void HeroSkinVC::setData(const QString &heroId)
{
    m_heroId = heroId;
    m_skinNames.clear();
    for (const auto &skin : ModelDataManager::shareManager().getSkinByHeroID(heroId)) {
        if (skin)
            m_skinNames << skin->skin_name;
    }
    m_skinName = m_skinNames.value(0);
}

void HeroSkinVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(EventName);
    double y = kHeroSkinInset;
    for (const QString &name : m_skinNames) {
        auto *label = new ui::Label(ui::Rect(kHeroSkinInset, y, view()->bounds().width() - 2 * kHeroSkinInset,
                                             kHeroSkinRowHeight));
        label->setFont(ui::Font::systemFont(kHeroSkinFontSize));
        kxconfig::setConfigText(label, kHeroSkinTextKey);
        label->setText(name);
        view()->addSubview(label);
        m_nameLabels << label;
        y += kHeroSkinRowHeight;
    }
}
