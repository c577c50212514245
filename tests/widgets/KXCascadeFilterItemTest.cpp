#include "widgets/KXCascadeFilterItem.h"
#include "widgets/KXCascadeFilterSection.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

namespace {

QVariantMap cascadeItemEntry(const QVariant &name, const QVariant &value, const QVariant &list = {})
{
    QVariantMap entry{{"name", name}, {"value", value}};
    if (list.isValid())
        entry.insert("list", list);
    return entry;
}

} // namespace

TEST(KXCascadeFilterItemTest, DictionariesOfAnyDepthBecomeItemsAndOtherEntriesAreSkipped)
{
    // Five levels down, with entries of every other kind at each level.
    QVariant deepest = QVariantList{cascadeItemEntry("叶", "leaf")};
    for (int depth = 4; depth >= 1; --depth)
        deepest = QVariantList{"not a dictionary", 42, cascadeItemEntry(QString("第%1层").arg(depth), depth, deepest)};
    const QList<KXCascadeFilterItem::Pointer> top = KXCascadeFilterItem::modelsWithArray(deepest.toList());
    ASSERT_EQ(top.size(), 1) << "the text and the number are skipped";
    KXCascadeFilterItem::Pointer item = top.front();
    for (int depth = 1; depth <= 4; ++depth) {
        EXPECT_EQ(item->name, QString("第%1层").arg(depth));
        EXPECT_EQ(item->value, QString::number(depth)) << "a number value taken as text, depth " << depth;
        ASSERT_EQ(item->list.size(), 1) << "depth " << depth;
        item = item->list.front();
    }
    EXPECT_EQ(item->name, "叶");
    EXPECT_FALSE(item->hasChildren());

    struct Case {
        const char *desc;
        QVariantMap entry;
        QString name, value;
        qsizetype children;
    };
    const Case cases[] = {
        {"a number name", cascadeItemEntry(7, "v"), "7", "v", 0},
        {"a boolean value", cascadeItemEntry("开", true), "开", "true", 0},
        {"a dictionary name has no text", cascadeItemEntry(QVariantMap{{"a", 1}}, QVariantList{1}), "", "", 0},
        {"a list that is not an array leaves a leaf", cascadeItemEntry("x", "y", "list"), "x", "y", 0},
        {"an empty list is a leaf", cascadeItemEntry("x", "y", QVariantList{}), "x", "y", 0},
        {"missing keys", QVariantMap{}, "", "", 0},
        {"only dictionaries count as children",
         cascadeItemEntry("p", "q", QVariantList{QVariantMap{}, QVariantList{}, QVariant()}), "p", "q", 1},
    };
    for (const Case &c : cases) {
        const KXCascadeFilterItem::Pointer made = KXCascadeFilterItem::modelWithDictionary(c.entry);
        EXPECT_EQ(made->name, c.name) << c.desc;
        EXPECT_EQ(made->value, c.value) << c.desc;
        EXPECT_EQ(made->list.size(), c.children) << c.desc;
    }
    EXPECT_EQ(KXCascadeFilterItem::modelContainerPropertyGenericClass(),
              (QVariantMap{{"list", QStringLiteral("KXCascadeFilterItem")}}));
}

TEST(KXCascadeFilterItemTest, ResettingClearsTheChosenPathBelowAnItemOnly)
{
    const QVariantList areas{
        cascadeItemEntry("华东", "e", QVariantList{cascadeItemEntry("上海", "sh"), cascadeItemEntry("杭州", "hz")}),
        cascadeItemEntry("华北", "n", QVariantList{cascadeItemEntry("北京", "bj")}),
    };
    const KXCascadeFilterSection::Pointer section = KXCascadeFilterSection::sectionWithArray("选大区", areas, 2);
    EXPECT_EQ(section->name, "选大区");
    EXPECT_TRUE(section->value.isNull());
    EXPECT_EQ(section->level, 2u);
    ASSERT_EQ(section->list.size(), 2);
    const KXCascadeFilterItem::Pointer east = section->list[0];
    const KXCascadeFilterItem::Pointer north = section->list[1];
    section->setSelectedItem(east);
    east->setSelectedItem(east->list[1]);
    north->setSelectedItem(north->list[0]);

    east->resetSelected();
    EXPECT_EQ(east->selectedItem(), nullptr);
    EXPECT_EQ(section->selectedItem(), east) << "nothing above the item changes";
    EXPECT_EQ(north->selectedItem(), north->list[0]) << "nor a path beside it";

    east->setSelectedItem(east->list[0]);
    section->resetSelected();
    EXPECT_EQ(section->selectedItem(), nullptr);
    EXPECT_EQ(east->selectedItem(), nullptr) << "the chosen child is reset first";
    EXPECT_EQ(north->selectedItem(), north->list[0]) << "only the chosen path is walked";

    section->resetSelected();
    EXPECT_EQ(section->selectedItem(), nullptr) << "nothing chosen: nothing to do";
}
