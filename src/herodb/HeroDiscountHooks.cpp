/*
 * Registers three functions with HeroDiscountInfoVC: one makes a hero cell, one fills it, and one
 * pushes the detail screen for a hero.
 */
#include "herodb/HeroDiscountHooks.h"

#include "herodb/HeroDetailVC.h"
#include "herodb/HeroListCell.h"

#include "inscription/HeroDiscountInfoVC.h"

#include "ui/controllers/NavigationController.h"

namespace {

const QString kHeroDiscountAllTypes = QStringLiteral("全部");

void heroDiscountFill(ui::CollectionViewCell &cell, const HeroDiscountInfoVC::Hero &hero, const ui::IndexPath &path)
{
    // A cell of another class is left as it is.
    if (auto *heroCell = qobject_cast<HeroListCell *>(&cell)) {
        heroCell->setData(hero, kHeroDiscountAllTypes);
        heroCell->setIndexPath(path);
    }
}

void heroDiscountOpen(ui::NavigationController *navigation, const HeroDiscountInfoVC::Hero &hero)
{
    // Checked before the detail is made, so without a navigation controller nothing is allocated.
    if (!navigation)
        return;
    auto *detail = new HeroDetailVC();
    detail->setData(hero);
    navigation->pushViewController(detail, true);
}

} // namespace

void HeroDiscountHooks::install()
{
    HeroDiscountInfoVC::setHeroHooks({[] { return new HeroListCell(); }, &heroDiscountFill, &heroDiscountOpen});
}
