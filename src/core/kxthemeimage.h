#pragma once

#include "ui/controls/Image.h"

#include <QString>
#include <QStringList>

// The theme's picture lookup: once installed, every picture the application
// asks for by name (ui::imageNamed) comes from here.
namespace kxthemeimage {

// Puts sw_theme_imageNamed() behind ui::imageNamed(); harmless to repeat.
void installThemeLookup();

// In the night theme (theme type 1 of the engine's theme manager) the name
// with the prefix "night__" first and, when there is no such picture, the
// name itself; in the day theme the name itself. An empty name gives nothing.
ui::Image sw_theme_imageNamed(const QString &name);

// ui::prefetchScreenImages() of the picture the theme shows for the name
// (the night one in the night theme), for a screen about to be built.
void prefetchScreenImage(const QString &name);

// ui::prefetchBundleImages() of the pictures the theme may show for the
// names: in the night theme the night ones too, which win where the bundle
// has them.
void prefetchImages(const QStringList &names);

} // namespace kxthemeimage
