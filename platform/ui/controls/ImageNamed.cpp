#include "ui/controls/ImageNamed.h"

#include "foundation/Bundle.h"
#include "ui/HostWindow.h"
#include "ui/Screen.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <utility>
#include <vector>

namespace ui {

namespace {

// What imageNamed() answered, by name, for one theme variant and bound.
struct NamedLookups {
    int variant = 0;
    QSize bound;
    QHash<QString, Image> byName;
};

struct Library {
    ImageNamedHook hook;
    ImageNamedVariant variant;
    // Kept only while the hook names its variant (or there is no hook): an
    // answer is then a function of the name, the variant and the bound.
    std::vector<NamedLookups> named;
    QHash<QString, Image> cache; // by file path (and bound), misses included
    // Pictures being read on a worker thread, by the key they will have in
    // the cache (the file path, with the bound for a bounded one), until
    // bundleImage() takes them.
    QHash<QString, std::shared_future<Image>> prefetched;
    // The workers of prefetchBundleImages(), kept so that none outlives the
    // library; finished ones are let go with each new batch.
    std::vector<std::future<void>> batches;
    // The bound of the imageNamedWithin() call under way: the hook resolves
    // the name and calls bundleImage(), which honours it.
    QSize decodeBound;
};

Library &library()
{
    static Library lib;
    return lib;
}

// A name reaches only pictures below images/: one with a ".." component or
// a leading "/" (names may come from server data) names none.
bool staysInBundleImages(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

QString fileNameFor(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    static const QStringList known{"png", "jpg", "jpeg", "gif", "bmp", "webp"};
    return known.contains(suffix) ? name : name + ".png";
}

// A bundle picture file's bytes, read at once, so that decoding them needs
// no file and can be done on any thread.
struct BundlePictureFile {
    QString path;
    QByteArray bytes;
};

BundlePictureFile readBundlePictureFile(const QString &path)
{
    QFile file(path);
    return {path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
}

// A reader of the picture: in the format its suffix names alone, or
// (`detect`) as a plain reader finds it. The first need not load every
// image-format plugin to ask each about the file; the bundle's pictures are
// what their names say, and any other is read the plain way, as before.
void openBundlePicture(QImageReader &reader, QBuffer &buffer, const BundlePictureFile &file, bool detect)
{
    buffer.setData(file.bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    if (!detect) {
        reader.setFormat(QFileInfo(file.path).suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
    }
}

QSize bundlePictureSize(const BundlePictureFile &file)
{
    for (const bool detect : {false, true}) {
        QBuffer buffer;
        QImageReader reader;
        openBundlePicture(reader, buffer, file, detect);
        const QSize size = reader.size();
        if (size.isValid() || detect)
            return size;
    }
    return {};
}

QImage readBundlePicture(const BundlePictureFile &file)
{
    for (const bool detect : {false, true}) {
        QBuffer buffer;
        QImageReader reader;
        openBundlePicture(reader, buffer, file, detect);
        QImage pixels = reader.read();
        if (!pixels.isNull() || detect)
            return pixels;
    }
    return {};
}

// Drawn down with the painter's own smoothing, the one a view drawing the
// full picture at that size uses (the reader's scaled decode smooths by
// area: several times the work, and other pixels).
QImage shrunk(const QImage &full, const QSize &size)
{
    QImage out(size, full.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), full);
    return out;
}

// The picture decoded to fit `bound`, its aspect kept; the scale shrinks
// with the pixels so the point size stays the bundle's. Null when it
// already fits (or cannot be read): the plain picture serves then.
Image decodeBundlePictureWithin(const BundlePictureFile &file, const QSize &bound)
{
    if (file.bytes.isEmpty())
        return {};
    const QSize full = bundlePictureSize(file);
    if (full.isEmpty() || (full.width() <= bound.width() && full.height() <= bound.height()))
        return {};
    const QImage pixels = readBundlePicture(file);
    if (pixels.isNull())
        return {};
    const QSize fitted = full.scaled(bound, Qt::KeepAspectRatio);
    return Image(shrunk(pixels, fitted), kBundleImageScale * fitted.width() / full.width());
}

Image plainPicture(const BundlePictureFile &file)
{
    return Image(readBundlePicture(file), kBundleImageScale);
}

QString boundedKey(const QString &path, const QSize &bound)
{
    return path + '\n' + QString::number(bound.width()) + 'x' + QString::number(bound.height());
}

// What a worker read for the key, waiting for it if need be; null when
// nothing was asked for it (or the picture already fits the bound).
Image takePrefetched(const QString &key)
{
    QHash<QString, std::shared_future<Image>> &pending = library().prefetched;
    auto it = pending.find(key);
    if (it == pending.end())
        return {};
    Image image = it->get();
    pending.erase(it);
    return image;
}

QSize screenPixels()
{
    const HostWindow *host = HostWindow::current();
    const double ratio = host ? host->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    const Size points = Screen::bounds().size;
    return QSize(int(std::ceil(points.width * ratio)), int(std::ceil(points.height * ratio)));
}

Image plainBundlePicture(const QString &path)
{
    QHash<QString, Image> &cache = library().cache;
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    // A reader given a missing file tries the name with every format's
    // suffix added, loading each format's plugin to do so: a picture the
    // bundle lacks is simply missing.
    Image image = takePrefetched(path);
    if (image.isNull() && QFileInfo::exists(path))
        image = plainPicture(readBundlePictureFile(path));
    cache.insert(path, image);
    return image;
}

QHash<QString, Image> *namedLookups(Library &lib)
{
    if (lib.hook && !lib.variant)
        return nullptr;
    const int variant = lib.hook ? lib.variant() : 0;
    for (NamedLookups &lookups : lib.named)
        if (lookups.variant == variant && lookups.bound == lib.decodeBound)
            return &lookups.byName;
    lib.named.push_back({variant, lib.decodeBound, {}});
    return &lib.named.back().byName;
}

} // namespace

Image imageNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    Library &lib = library();
    QHash<QString, Image> *known = namedLookups(lib);
    if (known) {
        auto it = known->constFind(name);
        if (it != known->constEnd())
            return *it;
    }
    Image image = lib.hook ? lib.hook(name) : bundleImage(name);
    // The hook may have cleared the caches meanwhile; look the table up again.
    if ((known = namedLookups(lib)))
        known->insert(name, image);
    return image;
}

Image bundleImage(const QString &name)
{
    if (!staysInBundleImages(name))
        return {};
    const QString path = fnd::Bundle::resource("images/" + fileNameFor(name));
    const QSize bound = library().decodeBound;
    if (!bound.isValid())
        return plainBundlePicture(path);
    const QString key = boundedKey(path, bound);
    QHash<QString, Image> &cache = library().cache;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    Image image = takePrefetched(key);
    if (image.isNull() && QFileInfo::exists(path))
        image = decodeBundlePictureWithin(readBundlePictureFile(path), bound);
    if (image.isNull())
        image = plainBundlePicture(path);
    cache.insert(key, image);
    return image;
}

Image imageNamedWithin(const QString &name, const QSize &pixels)
{
    if (!pixels.isValid() || pixels.isEmpty())
        return imageNamed(name);
    Library &lib = library();
    const QSize outer = std::exchange(lib.decodeBound, pixels);
    Image image = imageNamed(name);
    lib.decodeBound = outer;
    return image;
}

Image screenImageNamed(const QString &name)
{
    return imageNamedWithin(name, screenPixels());
}

void prefetchBundleImagesWithin(const QStringList &names, const QSize &pixels)
{
    if (!pixels.isValid() || pixels.isEmpty())
        return;
    Library &lib = library();
    for (const QString &name : names) {
        if (!staysInBundleImages(name))
            continue;
        const QString path = fnd::Bundle::resource("images/" + fileNameFor(name));
        const QString key = boundedKey(path, pixels);
        if ( lib.cache.contains(key) || lib.prefetched.contains(key))
            continue;
        if (!QFileInfo::exists(path))
            continue;
        // Read here, decoded there: what the worker decodes is the file as it is now.
        lib.prefetched.insert(key, std::async(std::launch::async, [file = readBundlePictureFile(path), pixels] {
                                       return decodeBundlePictureWithin(file, pixels);
                                   }).share());
    }
}

void prefetchScreenImages(const QStringList &names)
{
    prefetchBundleImagesWithin(names, screenPixels());
}

void prefetchBundleImages(const QStringList &names)
{
    Library &lib = library();
    QList<BundlePictureFile> files;
    for (const QString &name : names) {
        if (!staysInBundleImages(name))
            continue;
        const QString path = fnd::Bundle::resource("images/" + fileNameFor(name));
        const bool known = std::any_of(files.cbegin(), files.cend(), [&](const BundlePictureFile &f) { return f.path == path; });
        if (known || lib.cache.contains(path) || lib.prefetched.contains(path) || !QFileInfo::exists(path))
            continue;
        files.append(readBundlePictureFile(path));
    }
    if (files.isEmpty())
        return;
    std::erase_if(lib.batches, [](const std::future<void> &batch) {
        return batch.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // Small pictures: one worker decodes them in the order named, each taken
    // as soon as it is done, while the main thread builds what shows them.
    auto promises = std::make_shared<std::vector<std::promise<Image>>>(files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        lib.prefetched.insert(files.at(i).path, (*promises)[size_t(i)].get_future().share());
    lib.batches.push_back(std::async(std::launch::async, [files, promises] {
        for (qsizetype i = 0; i < files.size(); ++i)
            (*promises)[size_t(i)].set_value(plainPicture(files.at(i)));
    }));
}

void setImageNamedHook(ImageNamedHook hook, ImageNamedVariant variant)
{
    library().hook = std::move(hook);
    library().variant = std::move(variant);
    library().named.clear();
}

namespace {
std::atomic<unsigned> g_imageCacheGeneration{0};
} // namespace

unsigned imageCacheGeneration() { return g_imageCacheGeneration.load(); }

void clearImageCache()
{
    ++g_imageCacheGeneration;
    library().prefetched.clear();
    library().cache.clear();
    library().named.clear();
}

} // namespace ui
