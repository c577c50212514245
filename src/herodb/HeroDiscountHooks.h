#pragma once

// Gives the free and discount page (inscription library, below this one) the
// hero grid's cell for its free heroes and the hero detail for a hero tap.
namespace HeroDiscountHooks {

void install();

} // namespace HeroDiscountHooks
