#pragma once

#include "ui/controls/Image.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace ui {

// Pictures by bundle name. Every named picture of the application goes
// through imageNamed(), so the theme can redirect the lookup in one place
// (the night theme tries "night__" + name first). Without a hook it is
// bundleImage().
Image imageNamed(const QString &name);

// The bundle picture itself, without the hook: fnd::Bundle's
// "images/<name>.png" (a name with an extension is taken as the file name),
// at 2 pixels per point as the pictures are drawn. Read once and kept; a
// missing picture is a null image, and so is a name with a ".." component
// or a leading "/": nothing outside images/ is read.
Image bundleImage(const QString &name);

// imageNamed() for a picture that is only ever drawn within `pixels` device
// pixels (a full-screen background on a host of fewer pixels per point than
// the bundle's): a larger bundle picture is drawn down once to fit, with
// the smoothing a view would give it, keeping its point size, so neither the
// full decode nor its downscale on every paint is kept. A picture that
// already fits is the plain one.
Image imageNamedWithin(const QString &name, const QSize &pixels);
// imageNamedWithin() the screen's bounds at the host window's pixels per
// point: for pictures drawn over the whole screen and never larger.
Image screenImageNamed(const QString &name);

// Starts reading bundle pictures (bundle names, as bundleImage() takes them)
// on a worker thread as imageNamedWithin() the bound reads them: the first
// screen's large pictures, named before that screen is built, so the main
// thread goes on meanwhile. The call for one of them takes what the worker
// read, waiting for it if need be, instead of reading it again.
void prefetchBundleImagesWithin(const QStringList &names, const QSize &pixels);
// prefetchBundleImagesWithin() the bound screenImageNamed() reads within.
void prefetchScreenImages(const QStringList &names);
// The same for pictures drawn at their own size (bundleImage() as it reads
// them): the first screen's bar and grid pictures. A name the bundle lacks
// is left to the plain lookup.
void prefetchBundleImages(const QStringList &names);
// Replaces the lookup behind imageNamed(); an empty hook restores the plain
// bundle lookup. The hook usually calls bundleImage().
//
// imageNamed() keeps what it answered for a name, so a picture drawn on
// every paint is not looked up again: without a hook, or while `variant`
// (given with the hook) names the hook's current choice (the theme), and
// until clearImageCache(). A hook given without a variant is asked on
// every call.
using ImageNamedHook = std::function<Image(const QString &name)>;
using ImageNamedVariant = std::function<int()>;
void setImageNamedHook(ImageNamedHook hook, ImageNamedVariant variant = {});

// Forgets the pictures read so far (after the bundle path changed).
void clearImageCache();
// Counts clearImageCache() calls, so pictures composed from bundle pictures
// and kept elsewhere know when to be made again.
unsigned imageCacheGeneration();

// Pixels per point of bundle pictures.
constexpr double kBundleImageScale = 2.0;

} // namespace ui
