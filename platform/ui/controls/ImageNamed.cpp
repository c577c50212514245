#include "ui/controls/ImageNamed.h"

#include "foundation/Bundle.h"

#include <QFileInfo>
#include <QHash>

namespace ui {

namespace {

struct Library {
    ImageNamedHook hook;
    QHash<QString, Image> cache; // by file path, misses included
};

Library &library()
{
    static Library lib;
    return lib;
}

QString fileNameFor(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    static const QStringList known{"png", "jpg", "jpeg", "gif", "bmp", "webp"};
    return known.contains(suffix) ? name : name + ".png";
}

} // namespace

Image imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (const ImageNamedHook &hook = library().hook)
        return hook(name);
    return bundleImage(name);
}

Image bundleImage(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString path = fnd::Bundle::resource("images/" + fileNameFor(name));
    QHash<QString, Image> &cache = library().cache;
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    Image image = Image::fromFile(path, kBundleImageScale);
    cache.insert(path, image);
    return image;
}

void setImageNamedHook(ImageNamedHook hook)
{
    library().hook = std::move(hook);
}

void clearImageCache()
{
    library().cache.clear();
}

} // namespace ui
