// The hero grid's filter over a small reader of its own: every type with
// every sort, the price rules (an empty gold price is none, an empty diamond
// or coupon price is one worth 0), equal values in source order, and the
// reader's lists left as they were.

#include "herodb/model/HeroInfoData.h"
#include "herodb/HeroListVC.h"
#include "herodb/model/HeroTypeData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/QStringPrinter.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

struct HeroListFilterRow {
    const char *id;
    const char *types;
    const char *born;
    const char *gold;
    const char *diamond;
    const char *coupon;
};

// In the reader's order (id descending). 16 and 14 share a launch time, 15 and
// 12 a gold price, 14 and 12 a diamond price, 15 and 12 a coupon price.
constexpr HeroListFilterRow kHeroListFilterHeroes[] = {
    {"16", "1", "300", "0", "", "0"},
    {"15", "2", "100", "500", "0", "30"},
    {"14", "1,2", "300", "", "200", "0"},
    {"13", "2", "200", "800", "0", ""},
    {"12", "1", "50", "500", "200", "30"},
    {"11", "2", "400", "0", "0", "0"},
};

class HeroListFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModelDataManager::resetSharedManagerForTests();
        ModelDataManager &reader = ModelDataManager::shareManager();
        ModelDataManager::HeroList heroes;
        for (const auto &row : kHeroListFilterHeroes) {
            auto hero = std::make_shared<HeroInfoData>();
            hero->id = row.id;
            hero->herotype = row.types;
            hero->born_time = row.born;
            hero->price_gold = row.gold;
            hero->price_diamond = row.diamond;
            hero->price_countout = row.coupon;
            heroes.append(hero);
        }
        reader.setAllHeros(heroes);
        ModelDataManager::HeroTypeMap types;
        for (const auto &[id, name] : {std::pair{"1", "战士"}, {"2", "法师"}, {"4", "坦克"}}) {
            auto type = std::make_shared<HeroTypeData>();
            type->id = id;
            type->name = QString::fromUtf8(name);
            types.insert(type->id, type);
        }
        reader.setAllHeroTypes(types);
    }
    void TearDown() override { ModelDataManager::resetSharedManagerForTests(); }

    static QStringList ids(const ModelDataManager::HeroList &heroes)
    {
        QStringList out;
        for (const auto &hero : heroes)
            out << hero->id;
        return out;
    }
};

} // namespace

TEST_F(HeroListFilterTest, EveryTypeWithEverySortGivesItsOrderWithEqualValuesInSourceOrder)
{
    struct Case {
        const char *type;
        const char *sort;
        QStringList wanted;
    };
    const Case cases[] = {
        {"全部", "上架时间", {"11", "16", "14", "13", "15", "12"}},
        {"全部", "金币", {"13", "15", "12", "16", "14", "11"}}, // "" gold among the unpriced
        {"全部", "钻石", {"14", "12", "16", "15", "13", "11"}}, // "" diamond priced at 0, after the dearer ones
        {"全部", "点券", {"15", "12", "13", "16", "14", "11"}}, // "" coupons likewise
        {"战士", "上架时间", {"16", "14", "12"}},
        {"战士", "金币", {"12", "16", "14"}},
        {"战士", "钻石", {"14", "12", "16"}},
        {"战士", "点券", {"12", "16", "14"}},
        {"法师", "上架时间", {"11", "14", "13", "15"}},
        {"法师", "金币", {"13", "15", "14", "11"}},
        {"法师", "钻石", {"14", "15", "13", "11"}},
        {"法师", "点券", {"15", "13", "14", "11"}},
        {"坦克", "上架时间", {}}, // a type without heroes
        {"坦克", "金币", {}},
        {"坦克", "钻石", {}},
        {"坦克", "点券", {}},
        {"刺客", "上架时间", {}}, // a name without a type record
    };
    ModelDataManager &reader = ModelDataManager::shareManager();
    for (const Case &c : cases) {
        const auto list = HeroListFilter::filteredHeroes(reader, QString::fromUtf8(c.type), QString::fromUtf8(c.sort));
        EXPECT_EQ(ids(list), c.wanted) << c.type << " / " << c.sort;
    }
    EXPECT_EQ(ids(reader.getAllHerosInfo()), (QStringList{"16", "15", "14", "13", "12", "11"}))
        << "the reader's own list keeps its order";
}

TEST_F(HeroListFilterTest, AnUnknownSortKeepsTheSourceOrder)
{
    EXPECT_EQ(ids(HeroListFilter::filteredHeroes(ModelDataManager::shareManager(), "全部", "名字")),
              (QStringList{"16", "15", "14", "13", "12", "11"}));
}

TEST(HeroListFilterIntegerValueTest, LeadingDigitsAfterSpaceAndSignElseZero)
{
    const std::pair<const char *, int> cases[] = {
        {"8888", 8888}, {"  42abc", 42}, {"\t-7", -7}, {"+3", 3},          {"", 0},
        {"abc", 0},     {"-", 0},        {"2015-01-01", 2015}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"0", 0},       {" 0012", 12},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(HeroListFilter::integerValue(QString::fromUtf8(text)), value) << '"' << text << '"';
}
