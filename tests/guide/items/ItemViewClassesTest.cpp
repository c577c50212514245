// The item view classes by name: each made the way its class is made, and
// known to the class registry with its bases.
#include "ItemViewFixture.h"

#include "guide/items/AGirdFour.h"
#include "guide/items/AGirdOne.h"
#include "guide/items/AGirdThree.h"
#include "guide/items/AGirdTwo.h"
#include "guide/items/Album_Adapter08.h"
#include "guide/items/G1_Adapter01.h"
#include "guide/items/G1_Adapter02.h"
#include "guide/items/G1_Adapter03.h"
#include "guide/items/G1_Adapter04.h"
#include "guide/items/G1_Adapter05.h"
#include "guide/items/G1_Adapter06.h"
#include "guide/items/L1_Adapter01.h"

#include "foundation/ClassRegistry.h"

#include <functional>
#include <memory>

namespace {

// Adds nothing to the shared fixture and just gives these tests a suite name of their own.
class ItemViewClassesTest : public ItemViewFixture {};

// Makes a check for one class that can be kept in a table beside the class name. It rests on
// dynamic_cast, so an object of a class derived from T passes too. BaseItemView's own row
// therefore accepts its subclasses as well.
template <class T>
std::function<bool(ui::View *)> itemClassIs()
{
    return [](ui::View *view) { return dynamic_cast<T *>(view) != nullptr; };
}

} // namespace

TEST_F(ItemViewClassesTest, EachNameMakesItsClassAndOtherNamesNothing)
{
    // Set before the views are made, because they are laid out on creation and their width is
    // checked without a further layout.
    host.setScreenSize(ui::Size(320, 568));
    const struct {
        const char *name;
        std::function<bool(ui::View *)> is;
        bool itemView; // derives from BaseItemView
    } cases[] = {
        {"BaseItemView", itemClassIs<BaseItemView>(), true},
        {"G1_Adapter01", itemClassIs<G1_Adapter01>(), true},
        {"G1_Adapter02", itemClassIs<G1_Adapter02>(), true},
        {"G1_Adapter03", itemClassIs<G1_Adapter03>(), true},
        {"L1_Adapter01", itemClassIs<L1_Adapter01>(), true},
        {"G1_Adapter04", itemClassIs<G1_Adapter04>(), true},
        {"G1_Adapter05", itemClassIs<G1_Adapter05>(), true},
        {"G1_Adapter06", itemClassIs<G1_Adapter06>(), true},
        {"Album_Adapter08", itemClassIs<Album_Adapter08>(), true},
        {"AGirdOne", itemClassIs<AGirdOne>(), false},
        {"AGirdTwo", itemClassIs<AGirdTwo>(), false},
        {"AGirdThree", itemClassIs<AGirdThree>(), false},
        {"AGirdFour", itemClassIs<AGirdFour>(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ItemViewClasses::contains(c.name));
        // make() hands back a bare pointer and the test takes ownership, so each view is deleted
        // at the end of its round.
        std::unique_ptr<ui::View> view(ItemViewClasses::make(c.name));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(c.is(view.get()));
        // The same fact is asked twice, of the object itself and of the registry by name. The two
        // can drift apart if a class changes its base but not its registration.
        EXPECT_EQ(dynamic_cast<BaseItemView *>(view.get()) != nullptr, c.itemView);
        EXPECT_EQ(fnd::ClassRegistry::isKindOf(c.name, "BaseItemView"), c.itemView);
        EXPECT_EQ(fnd::ClassRegistry::nameOf<BaseItemView>(), "BaseItemView");
        // The plain base class is left out of the width check, which is for views that come with a
        // layout.
        if (QString(c.name) != "BaseItemView")
            EXPECT_GT(view->frame().width(), 0) << "laid out when made";
    }
    // Names that must not match: the empty name, one in the wrong case, numbers next to real ones,
    // and names of other kinds of class. Lookup has to be exact, and an unknown name gives null.
    for (const char *other : {"", "g1_adapter01", "G1_Adapter07", "Album_Adapter07", "StrategyModelCell",
                              "KXStrategyBaseVC", "View"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ItemViewClasses::contains(other));
        EXPECT_EQ(ItemViewClasses::make(other), nullptr);
    }
}

TEST_F(ItemViewClassesTest, RegisteringAgainIsHarmless)
{
    EXPECT_TRUE(ItemViewClasses::registerAll());
    EXPECT_TRUE(fnd::ClassRegistry::contains("AGirdFour"));
    // Created by the registry as views, through their bases.
    std::unique_ptr<ui::View> made = fnd::ClassRegistry::create<ui::View>("G1_Adapter05");
    EXPECT_NE(dynamic_cast<G1_Adapter05 *>(made.get()), nullptr);
    // The type asked for decides whether anything is made. Album_Adapter08 has BaseItemView among
    // its bases and is created, while AGirdOne is registered without it, so the same request gives
    // null.
    std::unique_ptr<BaseItemView> item = fnd::ClassRegistry::create<BaseItemView>("Album_Adapter08");
    EXPECT_NE(dynamic_cast<Album_Adapter08 *>(item.get()), nullptr);
    EXPECT_EQ(fnd::ClassRegistry::create<BaseItemView>("AGirdOne"), nullptr) << "a fixed tile is no item view";
}
