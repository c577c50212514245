// Draws the bundle's named pictures from the manifest: <name>.png (for a name
// ending in .jpg, that JPEG file) at two pixels per point, and night__<name>.png
// where a night look is declared.
#include "PictureManifest.h"
#include "PicturePainter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Runs during the build, with or without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Draws the bundle pictures named in a manifest.");
    parser.addHelpOption();
    parser.addOption({"manifest", "The picture manifest.", "FILE"});
    parser.addOption({"out", "Folder receiving the PNG files.", "DIR"});
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet("manifest") || !parser.isSet("out")) {
        err << "picturegen: --manifest FILE and --out DIR are required" << Qt::endl;
        return 2;
    }
    QString error;
    const auto pictures = PictureManifest::read(parser.value("manifest"), &error);
    if (!pictures) {
        err << "picturegen: " << error << Qt::endl;
        return 1;
    }
    const QDir out(parser.value("out"));
    if (!QDir().mkpath(out.path())) {
        err << "picturegen: cannot create " << out.path() << Qt::endl;
        return 1;
    }
    constexpr qreal kScale = 2;
    for (const Picture &picture : *pictures) {
        const QList<std::pair<QString, bool>> variants =
            picture.hasNight ? QList<std::pair<QString, bool>>{{picture.name, false},
                                                               {"night__" + picture.name, true}}
                             : QList<std::pair<QString, bool>>{{picture.name, false}};
        for (const auto &[name, night] : variants) {
            // A name that ends in ".jpg" is looked up as that file, so it is written as JPEG.
            const bool jpeg = name.endsWith(".jpg");
            const QString file = out.filePath(jpeg ? name : name + ".png");
            if (!QDir().mkpath(QFileInfo(file).path())) {
                err << "picturegen: cannot create the folder of " << file << Qt::endl;
                return 1;
            }
            const QImage pixels = PicturePainter::render(picture, night, kScale);
            if (!(jpeg ? pixels.convertToFormat(QImage::Format_RGB32).save(file, "JPG", 95) : pixels.save(file, "PNG"))) {
                err << "picturegen: cannot write " << file << Qt::endl;
                return 1;
            }
        }
    }
    return 0;
}
