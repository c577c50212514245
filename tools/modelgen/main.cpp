// Writes the development server's 3D skin under --out DIR, in files/skin3d/:
// skin101.obj (a 7z archive holding the cube's model as its one entry
// "skin101.obj", as skins are served), skin101.jpg (its picture), and two
// archives that fail: misnamed.obj (the same archive, whose entry is not named
// after it) and damaged.obj (the archive cut in half).
#include "SevenZipFile.h"
#include "SkinCube.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr int JpegQuality = 100;

bool fail(const QString &message)
{
    std::fprintf(stderr, "modelgen: %s\n", qPrintable(message));
    return false;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return fail(QString("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

bool writeAll(const QString &folder)
{
    QString error;
    const QString model = folder + "/skin101.obj";
    if (!SevenZipFile::write(model, "skin101.obj", SkinCube::objText(), &error))
        return fail(error);
    if (!SevenZipFile::write(folder + "/misnamed.obj", "skin101.obj", SkinCube::objText(), &error))
        return fail(error);
    QFile archive(model);
    if (!archive.open(QIODevice::ReadOnly))
        return fail(QString("cannot read %1 back").arg(model));
    const QByteArray bytes = archive.readAll();
    if (!writeBytes(folder + "/damaged.obj", bytes.left(bytes.size() / 2)))
        return false;
    if (!SkinCube::texture().save(folder + "/skin101.jpg", "JPEG", JpegQuality))
        return fail(QString("cannot write %1/skin101.jpg").arg(folder));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "modelgen: usage: modelgen --out DIR\n");
        return 2;
    }
    // Only image writing is needed; no window system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QFile::decodeName(argv[2]) + "/files/skin3d";
    if (!QDir().mkpath(folder))
        return fail("cannot create " + folder), 1;
    return writeAll(folder) ? 0 : 1;
}
