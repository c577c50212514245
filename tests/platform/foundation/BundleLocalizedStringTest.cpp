// Texts looked up in the bundle's table, a real file in a temporary bundle.
#include "foundation/Bundle.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BundleLocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = fnd::Bundle::path();
        fnd::Bundle::setPath(m_dir.path());
    }
    void TearDown() override { fnd::Bundle::setPath(m_previous); }

    void writeTable(const QByteArray &text)
    {
        QFile file(m_dir.filePath("Localizable.strings"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(BundleLocalizedStringTest, KeysFoundInTheTableGiveTheirTextAndOthersThemselves)
{
    EXPECT_EQ(fnd::Bundle::localizedString("提醒"), "提醒") << "no table at all";
    writeTable("/* a comment */\n"
               "\"提醒\" = \"注意\";\n"
               "\"quote\"=\"say \\\"hi\\\"\";\n"
               "\"two\\nlines\" = \"a\\nb\";\n"
               "\"broken\" = \"no end\n");
    const struct {
        const char *key;
        const char *text;
    } cases[] = {
        {"提醒", "注意"},
        {"quote", "say \"hi\""},
        {"two\nlines", "a\nb"},
        {"broken", "broken"},
        {"absent", "absent"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fnd::Bundle::localizedString(QString::fromUtf8(c.key)), QString::fromUtf8(c.text)) << c.key;
}

} // namespace
