#pragma once

// Hooks the full-screen picture viewer (comment library) to the skin
// gallery's pages (inscription library, below it): a tap on a card opens the
// viewer on that skin's large picture, paging through the hero's skins.
namespace HeroSkinViewer {

void install();

} // namespace HeroSkinViewer
