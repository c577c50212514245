/*
 * Checks how a hot patch is described on disk and which of its Lua scripts get picked to run. The
 * first tests take the descriptor through JSON text, an archive file and back, and derive a folder
 * name from its package name. The next reads the list of scripts in a package, with the scope
 * attached to each entry. The last ones ask KXHotPatchPackage whether a folder matches its list,
 * whether one entry fits a system version, and which paths would run in what order. Tests that
 * touch the disk each declare their own TempSandbox, so no files pass between them.
 */
#include "script/KXHotPatchConfiger.h"
#include "script/KXHotPatchPackage.h"
#include "script/KXPatchConfiger.h"

#include "support/TempSandbox.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an invalid variant instead of an error, so a typo in a case's
// JSON shows up as missing values in the checks.
QVariant packageTestJson(const char *text)
{
    return QJsonDocument::fromJson(text).toVariant();
}

} // namespace

TEST(KXHotPatchConfigerTest, AFreshDescriptorStandsForNothingInstalled)
{
    const KXHotPatchConfiger fresh;
    EXPECT_EQ(fresh.version, "0");
    EXPECT_EQ(fresh.updateTime, "0");
    EXPECT_EQ(fresh.md5, "");
    EXPECT_EQ(fresh.patchUrl, "");
    // isNull() is stricter than a comparison with empty text, because an empty but non-null
    // QString would fail it.
    EXPECT_TRUE(fresh.packageName.isNull());
    EXPECT_EQ(fresh.versionNumber(), 0);
    EXPECT_FALSE(fresh.packageFolderName());
}

TEST(KXHotPatchConfigerTest, ReadsItsJSONTextAndComesBackWholeFromItsArchive)
{
    testsupport::TempSandbox sandbox;
    const auto parsed = KXHotPatchConfiger::createWithJSONText(
        R"({"md5":"0123456789abcdef0123456789abcdef","version":12,"patchUrl":"http://127.0.0.1/p.zip",
            "updateTime":"20240501","packageName":"fix_20240501.zip","signature":"c2ln","other":"x"})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->version, "12") << "numbers are kept as their text";
    EXPECT_EQ(parsed->versionNumber(), 12);
    EXPECT_EQ(parsed->updateTimeNumber(), 20240501);
    // Only the .zip ending is dropped, so the folder shares the rest of its name with the package.
    EXPECT_EQ(parsed->packageFolderName(), "fix_20240501");
    EXPECT_FALSE(parsed->extrInfo().isValid()) << "the descriptor keeps no leftovers";

    const QString path = sandbox.root() + "/Patch_Configer";
    ASSERT_TRUE(parsed->archiveToFile(path));
    const auto restored = KXHotPatchConfiger::unarchiveFromFile(path);
    ASSERT_TRUE(restored);
    // Comparing whole dictionaries means that a key dropped on the way through the archive fails
    // here without the test having to name it.
    EXPECT_EQ(restored->jsonDictionary(), parsed->jsonDictionary());

    // The hex escape ends before the g, which is no hex digit, so the file holds KXAR, the byte 1
    // and then plain text. A damaged or missing archive has to give no descriptor at all, not a
    // partly filled one.
    EXPECT_FALSE(KXHotPatchConfiger::unarchiveFromFile(sandbox.writeFile("damaged", "KXAR\x01garbage")));
    EXPECT_FALSE(KXHotPatchConfiger::unarchiveFromFile(sandbox.root() + "/missing"));
    EXPECT_FALSE(KXHotPatchConfiger::createWithJSONText("{oops"));
    EXPECT_FALSE(KXHotPatchConfiger::createWithJSONText(QString()));
    // A bare JSON string is valid JSON but no object, so a descriptor comes back with no package
    // name in it, and thus without a folder name.
    const auto fragment = KXHotPatchConfiger::createWithJSONText("\"text\"");
    ASSERT_TRUE(fragment) << "fragments parse";
    EXPECT_FALSE(fragment->packageFolderName());
}

TEST(KXHotPatchConfigerTest, OnlyAPlainZipFileNameNamesAPackageFolder)
{
    // A name counts only if it ends in lower-case .zip, has something in front of that, and
    // contains no slash, backslash, double dot or NUL. "a.b.zip" loses just its last four
    // characters and gives "a.b". "..zip" cut the same way would leave ".", the current folder,
    // and "../fix.zip" would point outside the parent. The NUL is joined on as a QChar because a
    // plain literal would end at it.
    const struct {
        QString name;
        std::optional<QString> folder;
    } cases[] = {
        {"fix_20240501.zip", QString("fix_20240501")},
        {"a.b.zip", QString("a.b")},
        {".hidden.zip", QString(".hidden")},
        {"../fix.zip", std::nullopt},
        {"..zip", std::nullopt},
        {"a..b.zip", std::nullopt},
        {"sub/fix.zip", std::nullopt},
        {"/abs.zip", std::nullopt},
        {"sub\\fix.zip", std::nullopt},
        {".zip", std::nullopt},
        {"..zip", std::nullopt},
        {"fix.ZIP", std::nullopt},
        {"fix", std::nullopt},
        {"fix.zip.tmp", std::nullopt},
        {"", std::nullopt},
        {QString(), std::nullopt},
        {QString("nul") + QChar(0) + ".zip", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXHotPatchConfiger::packageFolderName(c.name), c.folder) << c.name.toStdString();
}

TEST(KXPatchConfigerTest, KeepsWhatItDoesNotMapAndBuildsEveryScope)
{
    // The three entries give the scope as an object, not at all, and as plain text, which are the
    // forms the checks below tell apart.
    const auto configer = KXPatchConfiger::createWithDictionary(packageTestJson(R"({
        "version": "2", "note": "kept",
        "items": [
            {"file": "a.lua", "fileScope": {"osType": ["ios9", "ios10"], "deviceType": ["iPhone"]}, "size": 3},
            {"file": "b.lua"},
            {"file": "c.lua", "fileScope": "everywhere"}
        ]})"));
    EXPECT_EQ(configer->version, "2");
    // version and items are mapped to fields, so note alone is left over.
    EXPECT_EQ(configer->extrInfo().toMap(), (QVariantMap{{"note", "kept"}}));
    const auto items = configer->items.records();
    // The checks below index the records, so a wrong count has to stop the test here.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->fileScope->osType.texts(), (QStringList{"ios9", "ios10"}));
    EXPECT_EQ(items[0]->fileScope->deviceType.texts(), (QStringList{"iPhone"}));
    EXPECT_EQ(items[0]->extrInfo().toMap(), (QVariantMap{{"size", 3}}));
    ASSERT_TRUE(items[1]->fileScope) << "built also when the key is absent";
    EXPECT_TRUE(items[1]->fileScope->osType.isEmpty());
    ASSERT_TRUE(items[2]->fileScope);
    EXPECT_EQ(items[2]->fileScope->extrInfo(), QVariant("everywhere")) << "a scope that is no object is kept whole";

    const auto emptyItems = KXPatchConfiger::createWithDictionary(packageTestJson(R"({"items": []})"));
    EXPECT_TRUE(emptyItems->items.isEmpty());
    EXPECT_TRUE(emptyItems->extrInfo().toMap().contains("items")) << "items leaves extrInfo only when it gave elements";
}

namespace {

struct PackageTestFolder {
    QString configer; // null: no configer.json
    // Names are relative to the folder and may include a subfolder, as in "sub/c.lua".
    QStringList files;
};

// Builds one package folder under the sandbox root and returns its full path. The folder is made
// first because a case may list no files and have no configer.json. Each script gets the same
// content, so cases differ only in their names and their list.
QString makePackageTestFolder(const testsupport::TempSandbox &sandbox, const QString &name,
                              const PackageTestFolder &folder)
{
    const QString path = sandbox.root() + "/" + name;
    QDir().mkpath(path);
    if (!folder.configer.isNull())
        sandbox.writeFile(name + "/configer.json", folder.configer.toUtf8());
    for (const QString &file : folder.files)
        sandbox.writeFile(name + "/" + file, "c2NyaXB0");
    return path;
}

} // namespace

TEST(KXHotPatchPackageTest, AFolderIsValidWhenItHoldsExactlyTheListedScripts)
{
    testsupport::TempSandbox sandbox;
    const QString two = R"({"items":[{"file":"a.lua"},{"file":"b.lua"}]})";
    // Entries and .lua files directly in the folder must match in number as well as in name: a.lua
    // listed twice makes two entries against one file and fails. A configer.json that is readable
    // but not JSON acts like an empty list, so it passes with no scripts and fails with one.
    const struct {
        const char *desc;
        PackageTestFolder folder;
        bool valid;
    } cases[] = {
        {"both listed scripts", {two, {"a.lua", "b.lua"}}, true},
        {"a third script", {two, {"a.lua", "b.lua", "c.lua"}}, false},
        {"one of the two", {two, {"a.lua"}}, false},
        {"another name", {two, {"a.lua", "x.lua"}}, false},
        {"other kinds of files do not count", {two, {"a.lua", "b.lua", "readme.txt", "b.lua.bak"}}, true},
        {"a script in a subfolder does not count", {two, {"a.lua", "b.lua", "sub/c.lua"}}, true},
        {"configer.json not JSON, no scripts", {"not json", {}}, true},
        {"configer.json not JSON, a script", {"not json", {"a.lua"}}, false},
        {"no configer.json", {QString(), {}}, false},
        {"a name listed twice, present once", {R"({"items":[{"file":"a.lua"},{"file":"a.lua"}]})", {"a.lua"}}, false},
        {"no items, no scripts", {R"({"version":"1"})", {}}, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        // The counter gives each case its own folder (case0, case1 and so on), so files of one
        // case cannot count in the next.
        const QString folder = makePackageTestFolder(sandbox, QString("case%1").arg(n++), c.folder);
        EXPECT_EQ(KXHotPatchPackage::checkPacketValidity(folder), c.valid) << c.desc;
    }
    // Written by hand because the helper encodes a QString as UTF-8 and could not produce the
    // bytes ff and fe, which never occur in UTF-8.
    const QString notUtf8 = sandbox.root() + "/notutf8";
    QDir().mkpath(notUtf8);
    sandbox.writeFile("notutf8/configer.json", "{\"items\":[]}\xff\xfe");
    EXPECT_FALSE(KXHotPatchPackage::checkPacketValidity(notUtf8)) << "configer.json that is not UTF-8 cannot be read";
    EXPECT_FALSE(KXHotPatchPackage::checkPacketValidity(sandbox.root() + "/missing"));
}

TEST(KXHotPatchPackageTest, AScriptRunsOnTheSystemsItsOsTypeNamesUpToTen)
{
    // An absent or empty osType puts no limit on a script. Otherwise one of its names has to fit
    // the major version: ["ios9", "ios10"] accepts 9.3 and 10.2 but not 12.4. No name fits 12.4,
    // so only unlimited scripts run there.
    const struct {
        const char *desc;
        const char *item;
        bool on93, on102, on124;
    } cases[] = {
        {"no fileScope", R"({"file":"a.lua"})", true, true, true},
        {"no osType", R"({"file":"a.lua","fileScope":{}})", true, true, true},
        {"empty osType", R"({"file":"a.lua","fileScope":{"osType":[]}})", true, true, true},
        {"ios9 and ios10", R"({"file":"a.lua","fileScope":{"osType":["ios9","ios10"]}})", true, true, false},
        {"ios10 alone", R"({"file":"a.lua","fileScope":{"osType":["ios10"]}})", false, true, false},
        {"ios11 never matches", R"({"file":"a.lua","fileScope":{"osType":["ios11"]}})", false, false, false},
        {"ios12 never matches, even on 12", R"({"file":"a.lua","fileScope":{"osType":["ios12"]}})", false, false, false},
        {"case matters", R"({"file":"a.lua","fileScope":{"osType":["IOS9"]}})", false, false, false},
        {"deviceType has no effect", R"({"file":"a.lua","fileScope":{"deviceType":["iPad"]}})", true, true, true},
        {"a scope that is no object", R"({"file":"a.lua","fileScope":"ios9"})", true, true, true},
    };
    for (const auto &c : cases) {
        const auto item = KXPatchConfigerItems::createWithDictionary(packageTestJson(c.item));
        EXPECT_EQ(KXHotPatchPackage::isSelected(*item, "9.3"), c.on93) << c.desc << " on 9.3";
        EXPECT_EQ(KXHotPatchPackage::isSelected(*item, "10.2"), c.on102) << c.desc << " on 10.2";
        EXPECT_EQ(KXHotPatchPackage::isSelected(*item, "12.4"), c.on124) << c.desc << " on 12.4";
    }
}

TEST(KXHotPatchPackageTest, ScriptsRunInConfigerOrderAndNeverFromOutsideTheFolder)
{
    testsupport::TempSandbox sandbox;
    // z.lua is listed before a.lua, so sorting by name would show up as a wrong order.
    // "../up.lua", "sub/in.lua" and the empty name must appear in neither result.
    const QString folder = makePackageTestFolder(
        sandbox, "pack",
        {R"({"items":[{"file":"z.lua"},{"file":"old.lua","fileScope":{"osType":["ios9"]}},{"file":"../up.lua"},
                      {"file":"sub/in.lua"},{"file":"a.lua"},{"file":""}]})",
         {"z.lua", "old.lua", "a.lua"}});
    // old.lua is limited to ios9, so it drops out on 12.4 and keeps its place between the other
    // two on 9.3.
    EXPECT_EQ(KXHotPatchPackage::scriptsToRun(folder, "12.4"), (QStringList{folder + "/z.lua", folder + "/a.lua"}));
    EXPECT_EQ(KXHotPatchPackage::scriptsToRun(folder, "9.3"),
              (QStringList{folder + "/z.lua", folder + "/old.lua", folder + "/a.lua"}));
    EXPECT_TRUE(KXHotPatchPackage::scriptsToRun(sandbox.root() + "/missing", "12.4").isEmpty());
}
