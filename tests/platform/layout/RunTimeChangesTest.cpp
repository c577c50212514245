#include "LayoutTestSupport.h"

#include "ui/controls/Image.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

using namespace ui;
using layouttest::sameRect;
using layouttest::Screen;

TEST(RunTimeChangesTest, PriorityChangedAtRunTimeHandsAnEdgeToAnotherConstraint)
{
    // An item's label sits 10 below the top while its separators show and
    // falls back to the centre when its top constraint is lowered.
    Screen screen;
    View *item = screen.add(Rect(0, 0, 375, 100));
    View *label = screen.addTo(item);
    std::shared_ptr<ConstraintRule> labelTop;
    constraints::make(label, [&](ConstraintMaker &make) {
        labelTop = make.top().equalTo(item).offset(10).priorityHigh().rule();
        make.centerY().equalTo(item).priorityMedium();
        make.left().equalTo(item).offset(15);
        make.size().equalTo(Size(100, 20));
    });
    struct Step {
        const char *desc;
        float priority;
        double top;
    };
    const Step steps[] = {
        {"at 750 the top beats the centre at 500", 750, 10},
        {"lowered to 250 the centre takes over", 250, 40},
        {"raised to 950", 950, 10},
        {"just below the centre's priority", 499, 40},
        {"made required", 1000, 10},
        {"back to optional", 100, 40},
    };
    for (const Step &s : steps) {
        labelTop->setPriority(s.priority);
        screen.layout();
        EXPECT_TRUE(sameRect(label->frame(), {15, s.top, 100, 20})) << s.desc;
        EXPECT_EQ(labelTop->constraints()[0]->priority(), s.priority) << s.desc;
    }
}

TEST(RunTimeChangesTest, ConstantChangedAtRunTimeMovesTheViewAtTheNextPass)
{
    // An article under an optional player and download bar: its top
    // constraint follows what is shown above it.
    Screen screen;
    View *article = screen.add();
    std::shared_ptr<ConstraintRule> top;
    constraints::make(article, [&](ConstraintMaker &make) {
        top = make.top().equalTo(screen.root.get()).rule();
        make.left().right().equalTo(screen.root.get());
        make.bottom().equalTo(screen.root.get()).offset(-49);
    });
    screen.layout();
    ASSERT_TRUE(sameRect(article->frame(), {0, 0, 375, 618}));

    struct Step {
        const char *desc;
        double top;
    };
    const Step steps[] = {
        {"a player above", 375.0 * 9 / 16},
        {"the download bar above", 30},
        {"nothing above", 0},
    };
    for (const Step &s : steps) {
        const Rect before = article->frame();
        top->setOffset(s.top);
        EXPECT_EQ(article->frame(), before) << s.desc << ": nothing moves before the pass";
        screen.layout();
        EXPECT_TRUE(sameRect(article->frame(), {0, s.top, 375, 618 - s.top})) << s.desc;
    }
    // The constraint itself takes a new constant the same way.
    top->constraints()[0]->setConstant(100);
    screen.layout();
    EXPECT_TRUE(sameRect(article->frame(), {0, 100, 375, 518}));
}

TEST(RunTimeChangesTest, UpdateMovesTheMatchingConstraintAndAddsTheOthers)
{
    // A progress bar's fill: its width constraint follows the progress.
    Screen screen;
    View *track = screen.add(Rect(20, 100, 300, 10));
    View *fill = screen.addTo(track);
    constraints::make(fill, [&](ConstraintMaker &make) {
        make.left().top().bottom().equalTo(track);
        make.width().equalTo(0);
    });
    const std::shared_ptr<LayoutConstraint> width = constraints::made(fill)[1]->constraints()[0];
    for (double share : {0.25, 0.8}) {
        constraints::update(fill, [&](ConstraintMaker &make) { make.width().equalTo(300 * share); });
        screen.layout();
        EXPECT_TRUE(sameRect(fill->frame(), {0, 0, 300 * share, 10})) << share;
    }
    EXPECT_EQ(constraints::made(fill).size(), 2u) << "the updates moved the one width constraint";
    EXPECT_TRUE(width->isActive());
    EXPECT_EQ(width->constant(), 240);

    // Another relation matches nothing made, so it is added and holds too.
    constraints::update(fill, [&](ConstraintMaker &make) { make.width().lessThanOrEqualTo(280); });
    EXPECT_EQ(constraints::made(fill).size(), 3u);
    constraints::update(fill, [&](ConstraintMaker &make) { make.width().equalTo(270); });
    screen.layout();
    EXPECT_TRUE(sameRect(fill->frame(), {0, 0, 270, 10}));
    EXPECT_EQ(constraints::made(fill).size(), 3u);
}

namespace {

// The blank state: an optional picture whose bottom sits on the middle line
// (plus an offset), a title and a message hanging below it, each centred
// and at least as wide as the view less 40; every constraint of the three
// is remade on each constraint update.
class BlankStateView : public View {
public:
    using View::View;

    ImageView *image = nullptr;
    Label *title = nullptr;
    Label *message = nullptr;
    double offsetY = 0;

    void updateConstraints() override
    {
        View *above = nullptr;
        if (image) {
            constraints::remake(image, [&](ConstraintMaker &make) {
                make.centerX().equalTo(this);
                make.bottom().equalTo(centerYOf(this)).offset(offsetY);
            });
            above = image;
        }
        for (Label *text : {title, message}) {
            if (!text)
                continue;
            constraints::remake(text, [&](ConstraintMaker &make) {
                make.centerX().equalTo(this);
                make.left().lessThanOrEqualTo(this).offset(20);
                if (above)
                    make.top().equalTo(bottomOf(above)).offset(above == image ? 20 : 8);
                else
                    make.bottom().equalTo(centerYOf(this)).offset(offsetY);
            });
            above = text;
        }
        View::updateConstraints();
    }
};

} // namespace

TEST(RunTimeChangesTest, RemakeOnEachConstraintUpdateLeavesNothingOfTheOldLayout)
{
    Screen screen;
    auto *blank = screen.add<BlankStateView>(screen.root->bounds());
    blank->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    blank->image = screen.addTo<ImageView>(blank, Image::filled(Qt::gray, Size(80, 60)));
    blank->title = screen.addTo<Label>(blank);
    blank->title->setText("Nothing here yet");
    blank->message = screen.addTo<Label>(blank);
    blank->message->setText("Pull down to refresh");
    blank->setNeedsUpdateConstraints();
    screen.layout();

    const double middle = 667 / 2.0;
    const Size titleSize = blank->title->intrinsicContentSize();
    const Size messageSize = blank->message->intrinsicContentSize();
    EXPECT_TRUE(sameRect(blank->image->frame(), {147.5, middle - 60, 80, 60}));
    EXPECT_TRUE(sameRect(blank->title->frame(), {20, middle + 20, 335, titleSize.height}))
        << "a short title is stretched to the view less 40, centred";
    EXPECT_TRUE(sameRect(blank->message->frame(),
                         {20, middle + 20 + titleSize.height + 8, 335, messageSize.height}));

    // Without the picture the title ends at the middle line.
    blank->image->removeFromSuperview();
    blank->image = nullptr;
    blank->setNeedsUpdateConstraints();
    screen.layout();
    EXPECT_TRUE(
        sameRect(blank->title->frame(), {20, middle - titleSize.height, 335, titleSize.height}));
    EXPECT_TRUE(sameRect(blank->message->frame(), {20, middle + 8, 335, messageSize.height}));

    // An offset and a narrower screen, with only the message left.
    blank->title->removeFromSuperview();
    blank->title = nullptr;
    blank->offsetY = -50;
    blank->setNeedsUpdateConstraints();
    screen.root->setFrame({0, 0, 320, 480});
    screen.layout();
    EXPECT_TRUE(sameRect(blank->message->frame(),
                         {20, 240 - 50 - messageSize.height, 280, messageSize.height}));
    EXPECT_EQ(constraints::made(blank->message).size(), 3u) << "remade, not added to";
}
