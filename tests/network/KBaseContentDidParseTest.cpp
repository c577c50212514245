// A record's last parse step runs once per record on every path (the
// dictionary tree, a decoded value, the reply parser, a stored file), nested
// records included, and sees the source's values as the tree would hold them,
// while the record itself stays on the readers that skip the tree.
#include "network/KBaseContent.h"

#include "SampleRecords.h"

#include "herodbrecords/DataPackRecordReaders.h"
#include "support/TempSandbox.h"

#include "network/KXJSONReply.h"

#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

namespace {

// Reads "short" under another name and takes it out of the leftovers.
class FinishedBadge : public KBaseContent {
public:
    QString label;
    QVariant sentShort; // what the source held under "short"
    int finishes = 0;

    void didParse(const SourceValues &source) override
    {
        ++finishes;
        sentShort = source(QStringLiteral("short"));
        dropLeftover(QStringLiteral("short"));
    }

    KX_RECORD_KEEPING_EXTRINFO(FinishedBadge, KBaseContent, label)
};

class FinishedBadges : public KBaseContent {
public:
    std::shared_ptr<FinishedBadge> first;
    KXArrayOf<FinishedBadge> rest;

    KX_RECORD(FinishedBadges, KBaseContent, first, rest)
};

const char *const kFinishedBadges = R"j({
  "first": {"label": "a", "short": {"k": [1, "x", true]}, "other": 2},
  "rest": [{"label": "b", "short": "s"}, {"label": "c"}, {"short": 2.5, "short": "last"}]
})j";

struct FinishedBadgeReading {
    const char *label;
    QVariant sentShort;
    QStringList leftovers;
};

void expectFinishedBadge(const FinishedBadge *badge, const FinishedBadgeReading &expected, const std::string &where)
{
    ASSERT_TRUE(badge) << where;
    EXPECT_EQ(badge->finishes, 1) << where;
    EXPECT_EQ(badge->label, expected.label) << where;
    EXPECT_EQ(badge->sentShort, expected.sentShort) << where;
    EXPECT_EQ(badge->extrInfo().toMap().keys(), expected.leftovers) << where;
}

void expectFinishedBadges(const std::shared_ptr<FinishedBadges> &badges, const std::string &where)
{
    ASSERT_TRUE(badges) << where;
    const FinishedBadgeReading expected[] = {
        {"a", QVariantMap{{"k", QVariantList{qint64(1), "x", true}}}, {"other"}},
        {"b", "s", {}},
        {"c", QVariant(), {}},
        {"", "last", {}},
    };
    expectFinishedBadge(badges->first.get(), expected[0], where + ", first");
    const auto rest = badges->rest.records();
    ASSERT_EQ(rest.size(), 3u) << where;
    for (size_t i = 0; i < rest.size(); ++i)
        expectFinishedBadge(dynamic_cast<const FinishedBadge *>(rest[i].get()), expected[i + 1],
                    where + ", element " + std::to_string(i));
}

} // namespace

TEST(KBaseContentDidParseTest, RunsOnceOnEveryPathWithTheSourcesValues)
{
    EXPECT_FALSE(FinishedBadge::fields().parsesItself()) << "a last step alone keeps the fast readers";
    for (const auto &reader : dataPackRecordReaders<FinishedBadges>())
        expectFinishedBadges(reader.read(kFinishedBadges), reader.name);

    testsupport::TempSandbox sandbox;
    const QString path = sandbox.root() + "/badges.plist";
    // A property list has no key given twice: the last one is what it keeps.
    ASSERT_TRUE(fnd::PropertyList::writeFile(path, KXJSONReply(kFinishedBadges).toVariant(), fnd::PropertyList::Format::Binary));
    expectFinishedBadges(FinishedBadges::createWithPath(path), "stored file");
}

TEST(KBaseContentDidParseTest, RunsForASourceThatIsNoDictionaryWhenParseIsCalledOnIt)
{
    FinishedBadge badge;
    badge.parse(QVariant(QVariantList{QVariantMap{{"short", "s"}}}));
    EXPECT_EQ(badge.finishes, 1);
    EXPECT_FALSE(badge.sentShort.isValid());
    EXPECT_EQ(badge.extrInfo().typeId(), QMetaType::QVariantList) << "the source is kept, not a leftover map";
}
