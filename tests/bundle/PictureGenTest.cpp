#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString imagesFolder()
{
    return QCoreApplication::applicationDirPath() + "/resources/images";
}

struct Entry {
    QString name;
    QSize points;
    bool night = false;
};

// Read here on its own terms, so a fault of the tool's reader cannot hide itself.
QList<Entry> manifestEntries()
{
    // Named from the executable's folder, so no clone's own path is compiled in.
    QFile file(QCoreApplication::applicationDirPath() + "/" + KX_PICTURES_MANIFEST);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> entries;
    static const QRegularExpression size("^(\\d+(?:\\.\\d+)?)x(\\d+(?:\\.\\d+)?)$");
    for (const QString &raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList words = line.split(QRegularExpression("\\s+"));
        const auto match = size.match(words.value(1));
        // "+ <size> <kind>" is the picture named "+", not a layer.
        if (words.first() != "+" || match.hasMatch()) {
            entries.append({words.first(),
                            QSize(qRound(match.captured(1).toDouble() * 2),
                                  qRound(match.captured(2).toDouble() * 2))});
        }
        if (!entries.isEmpty() && line.contains(" night."))
            entries.last().night = true;
    }
    return entries;
}

bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

struct ToolRun {
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QString &manifest, const QString &out)
{
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + "/picturegen",
               {"--manifest", manifest, "--out", out});
    tool.waitForFinished(60000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardError())};
}

QString writeManifest(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath("pictures.manifest");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

// The file a manifest name is drawn into: <name>.png, or the name itself for a JPEG.
QString pictureGenTestFile(const QString &name)
{
    return name.endsWith(".jpg") ? name : name + ".png";
}

TEST(PictureGenTest, EveryManifestPictureIsInTheBundleAtTwicePointSize)
{
    const QList<Entry> entries = manifestEntries();
    ASSERT_GT(entries.size(), 50);
    const QDir images(imagesFolder());
    for (const Entry &entry : entries) {
        const std::string name = entry.name.toStdString();
        const QImage day(images.filePath(pictureGenTestFile(entry.name)));
        ASSERT_FALSE(day.isNull()) << name;
        EXPECT_EQ(day.size(), entry.points) << name;
        EXPECT_TRUE(hasInk(day)) << name << " is blank";

        const QString nightPath = images.filePath(pictureGenTestFile("night__" + entry.name));
        EXPECT_EQ(QFile::exists(nightPath), entry.night) << name;
        if (entry.night) {
            const QImage night(nightPath);
            EXPECT_EQ(night.size(), entry.points) << name;
            EXPECT_NE(night, day) << name << ": the night look equals the day look";
        }
    }
}

// The names screens look pictures up by; a renamed manifest entry would
// leave them without a picture and without an error.
TEST(PictureGenTest, PicturesTheScreensNameAreInTheBundle)
{
    const char *names[] = {
        "LaunchImage-700", "LaunchImage-800-667h", "LaunchImage-800-Portrait-736h", "大背景",
        "顶部", "顶部-320", "顶部-88", "底部", "未读提醒", "红点", "返回", "返回press",
        "leftUserBTN", "leftUserBTN红点", "个人中心_右箭头", "个人中心_右箭头-press", "guidebubble",
        "空白提示-未关注", "空白提示-评论", "来一发", "空白提示-收藏", "空白提示-话题",
        "空白提示-没有查到", "空白提示-加载失败", "陌生人列表空占位符", "动态-头像", "动态-小默认头",
        "图片加载失败", "文字-小", "文字-中", "文字-大", "图片-小", "图片-中", "图片-大", "视频-小",
        "视频-大", "albums_default", "横线", "排行榜-0", "排行榜-9", "刷新动画1", "刷新动画7",
        "动态-选中", "ios7AlertButtonBG-press", "iOS7AlertInputFrame", "active_page_image",
        "inactive_page_image", "广告图_fix_300250", "ad_x",
    };
    for (const char *name : names)
        EXPECT_TRUE(QFile::exists(imagesFolder() + "/" + QString::fromUtf8(name) + ".png")) << name;
}

TEST(PictureGenTest, NightVariantTakesTheNightColours)
{
    QTemporaryDir dir;
    const QString manifest = writeManifest(dir,
        "# swatches\n"
        "swatch 4x4 rect fill=#ff0000 night.fill=#0000ff\n"
        "layered 4x4 rect fill=#ffffff\n"
        "+ rect box=2,0,2,4 fill=#00ff00 night.fill=#ff00ff\n"
        "plain 3x5 circle fill=#00ff00\n");
    const ToolRun run = runTool(manifest, dir.filePath("out"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QDir out(dir.filePath("out"));

    struct Case {
        const char *file;
        QSize size;
        QPoint at;
        QRgb colour;
    } cases[] = {
        {"swatch.png", {8, 8}, {4, 4}, qRgb(255, 0, 0)},
        {"night__swatch.png", {8, 8}, {4, 4}, qRgb(0, 0, 255)},
        {"layered.png", {8, 8}, {1, 4}, qRgb(255, 255, 255)},
        {"layered.png", {8, 8}, {6, 4}, qRgb(0, 255, 0)},
        {"night__layered.png", {8, 8}, {1, 4}, qRgb(255, 255, 255)},
        {"night__layered.png", {8, 8}, {6, 4}, qRgb(255, 0, 255)},
        {"plain.png", {6, 10}, {3, 5}, qRgb(0, 255, 0)},
    };
    for (const Case &c : cases) {
        const QImage image(out.filePath(c.file));
        ASSERT_FALSE(image.isNull()) << c.file;
        EXPECT_EQ(image.size(), c.size) << c.file;
        EXPECT_EQ(image.pixel(c.at) | 0xff000000u, c.colour) << c.file;
        EXPECT_EQ(qAlpha(image.pixel(c.at)), 255) << c.file;
    }
    EXPECT_FALSE(QFile::exists(out.filePath("night__plain.png")));
}

TEST(PictureGenTest, PictureInFoldersIsDrawnThere)
{
    QTemporaryDir dir;
    const QString manifest = writeManifest(dir, "emojiPic/sp/Expression1 3x2 rect fill=#00ff00\n");
    const ToolRun run = runTool(manifest, dir.filePath("out"));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage image(dir.filePath("out/emojiPic/sp/Expression1.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(6, 4));
    EXPECT_EQ(image.pixel(3, 2), qRgb(0, 255, 0));
}

TEST(PictureGenTest, MalformedLineFailsNamingItAndDrawsNothing)
{
    struct Case {
        const char *desc;
        QByteArray text;
        int line;
        const char *says;
    } cases[] = {
        {"unknown kind", "a 4x4 rect\n\nb 4x4 hexagon\n", 3, "unknown kind 'hexagon'"},
        {"size without x", "a 4 rect\n", 1, "size"},
        {"zero size", "a 0x4 rect\n", 1, "outside"},
        {"colour that is not hex", "a 4x4 rect fill=red\n", 1, "bad value 'red' for fill"},
        {"unknown key", "a 4x4 rect colour=#fff\n", 1, "unknown key 'colour'"},
        {"word without value", "a 4x4 rect fill\n", 1, "key=value"},
        {"bad box", "a 4x4 rect box=1,2,3\n", 1, "box"},
        {"bad night value", "a 4x4 rect fill=#fff night.fill=#12\n", 1, "night"},
        {"layer before any picture", "# c\n+ rect fill=#fff\n", 2, "'+'"},
        {"name declared twice", "a 4x4 rect\nb 4x4 rect\na 2x2 rect\n", 3, "twice"},
        {"name leaving the images folder", "../a 4x4 rect\n", 1, "cannot be a picture name"},
        {"name rooted outside the folder", "/a 4x4 rect\n", 1, "cannot be a picture name"},
        {"name with an empty folder", "x//a 4x4 rect\n", 1, "cannot be a picture name"},
        {"name in a hidden folder", "x/.a/b 4x4 rect\n", 1, "cannot be a picture name"},
        {"night look of a picture in a folder", "x/a 4x4 rect\n+ rect night.fill=#fff\n", 2, "no night variant"},
        {"missing kind", "a 4x4\n", 1, "expected"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString manifest = writeManifest(dir, c.text);
        const ToolRun run = runTool(manifest, dir.filePath("out"));
        EXPECT_NE(run.exitCode, 0) << c.desc;
        const QString where = QStringLiteral("%1:%2:").arg(manifest).arg(c.line);
        EXPECT_TRUE(run.errors.contains(where)) << c.desc << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.says))) << c.desc << ": "
                                                                     << run.errors.toStdString();
        EXPECT_TRUE(QDir(dir.filePath("out")).entryList({"*.png"}).isEmpty()) << c.desc;
    }
}

} // namespace
