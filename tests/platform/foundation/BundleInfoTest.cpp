// The bundle's information list, real files in temporary bundles.
#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BundleInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_first.isValid());
        ASSERT_TRUE(m_second.isValid());
        m_previous = fnd::Bundle::path();
        fnd::Bundle::setPath(m_first.path());
    }
    void TearDown() override { fnd::Bundle::setPath(m_previous); }

    static void writeInfo(const QString &bundle, const QVariant &root)
    {
        ASSERT_TRUE(fnd::PropertyList::writeFile(bundle + "/Info.plist", root, fnd::PropertyList::Format::Xml));
    }
    static QString version()
    {
        const std::optional<QVariantMap> info = fnd::Bundle::info();
        return info ? info->value("CFBundleShortVersionString").toString() : QStringLiteral("<none>");
    }

    QTemporaryDir m_first;
    QTemporaryDir m_second;
    QString m_previous;
};

} // namespace

TEST_F(BundleInfoTest, TheListKeptIsTheFileThatIsThere)
{
    fnd::Error error;
    EXPECT_FALSE(fnd::Bundle::info(&error).has_value()) << "no list at all";
    EXPECT_FALSE(error.localizedDescription().isEmpty());

    writeInfo(m_first.path(), QVariantMap{{"CFBundleShortVersionString", "6.1"}, {"CFBundleVersion", "610"}});
    EXPECT_EQ(version(), "6.1") << "a list that appears is read";
    EXPECT_EQ(fnd::Bundle::info()->value("CFBundleVersion").toString(), "610");
    EXPECT_EQ(version(), "6.1") << "and kept";

    writeInfo(m_first.path(), QVariantMap{{"CFBundleShortVersionString", "6.20"}});
    EXPECT_EQ(version(), "6.20") << "a list replaced is read again";

    writeInfo(m_second.path(), QVariantMap{{"CFBundleShortVersionString", "7.0"}});
    fnd::Bundle::setPath(m_second.path());
    EXPECT_EQ(version(), "7.0") << "another bundle's list";
    fnd::Bundle::setPath(m_first.path());
    EXPECT_EQ(version(), "6.20") << "and the first one's again";

    QFile::remove(m_first.filePath("Info.plist"));
    EXPECT_EQ(version(), "<none>") << "a list gone is not answered from the copy";
}

TEST_F(BundleInfoTest, AListThatIsNotADictionaryIsRefusedWithTheReason)
{
    writeInfo(m_first.path(), QVariantList{"CFBundleShortVersionString", "6.1"});
    fnd::Error error;
    EXPECT_FALSE(fnd::Bundle::info(&error).has_value());
    EXPECT_TRUE(error.localizedDescription().contains("dict")) << error.localizedDescription().toStdString();

    QFile damaged(m_first.filePath("Info.plist"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<plist><dict><key>half");
    damaged.close();
    EXPECT_FALSE(fnd::Bundle::info().has_value()) << "a damaged list";
}
