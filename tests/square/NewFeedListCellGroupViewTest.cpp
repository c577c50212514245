// The square row's holding views: they leave their own area unpainted only
// while they have nothing of their own to show, and their subviews paint
// either way.
#include "community/NewFeedListCellGroupView.h"

#include "ui/testing/Rendering.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QColor kChildColour(200, 0, 0);
const QColor kOwnColour(0, 0, 200);

struct GroupCase {
    const char *desc;
    std::function<void(ui::View &)> dress;
    QColor centre; // an area the child does not cover
    QColor edge;   // the view's outermost pixel row
};

TEST(NewFeedListCellGroupViewTest, PaintsItsOwnOnlyWhenItHasSomethingAndItsChildrenAlways)
{
    const GroupCase cases[] = {
        {"nothing of its own", [](ui::View &) {}, Qt::transparent, Qt::transparent},
        {"clear fill", [](ui::View &v) { v.setBackgroundColor(Qt::transparent); }, Qt::transparent, Qt::transparent},
        {"a fill", [](ui::View &v) { v.setBackgroundColor(kOwnColour); }, kOwnColour, kOwnColour},
        {"a border",
         [](ui::View &v) {
             v.setBorderWidth(2);
             v.setBorderColor(kOwnColour);
         },
         Qt::transparent, kOwnColour},
        {"a border without colour",
         [](ui::View &v) {
             v.setBorderWidth(2);
             v.setBorderColor(Qt::transparent);
         },
         Qt::transparent, Qt::transparent},
    };
    for (const GroupCase &c : cases) {
        NewFeedListCellGroupView group(ui::Rect(0, 0, 60, 30));
        auto *child = new ui::View(ui::Rect(5, 5, 10, 10));
        child->setBackgroundColor(kChildColour);
        group.addSubview(child);
        c.dress(group);

        const QImage shot = ui::test::render(&group);
        ASSERT_EQ(shot.size(), QSize(60, 30)) << c.desc;
        EXPECT_EQ(shot.pixelColor(10, 10), kChildColour) << c.desc;
        EXPECT_EQ(shot.pixelColor(40, 15).rgba(), c.centre.rgba()) << c.desc;
        EXPECT_EQ(shot.pixelColor(40, 0).rgba(), c.edge.rgba()) << c.desc;
    }
}

} // namespace
