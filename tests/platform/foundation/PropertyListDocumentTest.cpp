#include "foundation/PropertyListDocument.h"

#include <gtest/gtest.h>

namespace {

QByteArray documentTestXml(const char *body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n") + body + "\n</plist>\n";
}

} // namespace

// Readers of the nodes must refuse exactly what PropertyList refuses, or a
// record read from a file would differ from the one the tree gives.
TEST(PropertyListDocumentTest, AcceptsAndRefusesWhatThePropertyListReaderDoes)
{
    struct Case {
        const char *desc;
        QByteArray data;
        bool sound;
        const char *problem = "";
    } cases[] = {
        {"a dictionary", documentTestXml("<dict><key>a</key><array><integer>1</integer><true/></array></dict>"), true},
        {"neither format", QByteArray("hello"), false},
        {"a damaged integer", documentTestXml("<dict><key>a</key><integer>x</integer></dict>"), false, "not a number"},
        {"a truncated binary list", QByteArray("bplist00\x08\x09", 10), false},
        {"a dictionary spelling an archiver reference, still a dictionary in XML",
         documentTestXml("<dict><key>a</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>"), true},
        {"a binary archiver reference", QByteArray("bplist00" "\x80\x01\x08\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0a", 43), false, "(UID) are not supported"},
    };
    for (const Case &c : cases) {
        fnd::Error listError, documentError;
        const auto tree = fnd::PropertyList::fromData(c.data, &listError);
        const auto document = fnd::PropertyListDocument::fromData(c.data, &documentError);
        EXPECT_EQ(bool(document), c.sound) << c.desc;
        EXPECT_EQ(bool(tree), c.sound) << c.desc;
        EXPECT_EQ(documentError.localizedDescription().toStdString(), listError.localizedDescription().toStdString())
            << c.desc;
        EXPECT_TRUE(documentError.localizedDescription().contains(c.problem)) << c.desc;
        if (document && tree)
            EXPECT_TRUE(document->root().toVariant() == *tree) << c.desc;
    }
}
