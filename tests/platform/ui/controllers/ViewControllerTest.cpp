#include "ControllerTestSupport.h"

#include "ui/View.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/EventLoop.h"

#include <QPointer>

using namespace ui;
using ui::test::ControllerScene;
using ui::test::RecordingController;

namespace {

class OwnViewController : public RecordingController {
public:
    using RecordingController::RecordingController;
    int loads = 0;
    void loadView() override
    {
        ++loads;
        setView(new View(Rect(0, 0, 100, 100)));
    }
};

using ViewControllerTest = ControllerScene;

TEST_F(ViewControllerTest, TheViewIsMadeOnceOnFirstUse)
{
    OwnViewController controller(&log, "A");
    EXPECT_FALSE(controller.isViewLoaded());
    View *view = controller.view();
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.loads, 1);
    EXPECT_EQ(log, QStringList{"A load"});
    EXPECT_EQ(view->nextResponder(), &controller) << "touches a view leaves unhandled reach its controller";
    EXPECT_EQ(controller.navigationItem()->title(), "A") << "the title is the navigation item's";
}

TEST_F(ViewControllerTest, TheWindowRootAppearsWithTheWindowAndGoesWhenReplaced)
{
    Window hidden(&host);
    auto *first = new RecordingController(&log, "A");
    hidden.setRootViewController(first);
    EXPECT_EQ(log, QStringList{"A load"}) << "a hidden window shows nothing yet";
    EXPECT_EQ(first->view()->frame(), hidden.bounds());

    hidden.makeKeyAndVisible();
    auto *second = new RecordingController(&log, "B");
    QPointer<ViewController> firstAlive(first);
    hidden.setRootViewController(second);
    EXPECT_EQ(log, (QStringList{"A load", "A willAppear", "A didAppear", "A willDisappear", "A didDisappear",
                                "B load", "B willAppear", "B didAppear"}));
    EXPECT_EQ(hidden.subviews().front(), second->view());
    test::runFor(10);
    EXPECT_TRUE(firstAlive.isNull()) << "a replaced root that nobody claims goes at the next turn";

    log.clear();
    hidden.setHidden(true);
    EXPECT_EQ(log, (QStringList{"B willDisappear", "B didDisappear"}));
}

TEST_F(ViewControllerTest, AppearanceReachesOnlyChildrenShownInsideTheView)
{
    auto *parent = new RecordingController(&log, "P");
    auto *inside = new RecordingController(&log, "in");
    auto *elsewhere = new RecordingController(&log, "out");
    parent->addChildViewController(inside);
    parent->view()->addSubview(inside->view());
    inside->didMoveToParentViewController(parent);
    parent->addChildViewController(elsewhere);
    elsewhere->didMoveToParentViewController(parent);
    log.clear();

    window.setRootViewController(parent);
    EXPECT_EQ(log, (QStringList{"P willAppear", "in willAppear", "P didAppear", "in didAppear"}));
    EXPECT_EQ(elsewhere->appearance(), ViewController::Appearance::Disappeared);
    EXPECT_EQ(inside->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers().size(), 2u);
}

TEST_F(ViewControllerTest, AChildLeavesItsParentAndIsReleasedUnlessClaimed)
{
    RecordingController parent(&log, "P");
    auto *kept = new RecordingController(&log, "kept");
    auto *dropped = new RecordingController(&log, "dropped");
    for (ViewController *child : {static_cast<ViewController *>(kept), static_cast<ViewController *>(dropped)}) {
        parent.addChildViewController(child);
        child->didMoveToParentViewController(&parent);
    }
    log.clear();
    QPointer<ViewController> keptAlive(kept), droppedAlive(dropped);
    kept->willMoveToParentViewController(nullptr);
    kept->removeFromParentViewController();
    dropped->willMoveToParentViewController(nullptr);
    dropped->removeFromParentViewController();
    kept->setParent(&host);
    EXPECT_EQ(log, (QStringList{"kept willMove(nil)", "kept didMove(nil)", "dropped willMove(nil)",
                                "dropped didMove(nil)"}));
    test::runFor(10);
    EXPECT_FALSE(keptAlive.isNull()) << "claimed by a new QObject parent";
    EXPECT_TRUE(droppedAlive.isNull());
    EXPECT_TRUE(parent.childViewControllers().empty());
    delete kept;
}

TEST_F(ViewControllerTest, AControllerCannotBecomeAChildOfItsOwnDescendant)
{
    RecordingController top(&log, "top");
    auto *child = new RecordingController(&log, "child");
    top.addChildViewController(child);
    child->addChildViewController(&top);
    EXPECT_EQ(top.parentViewController(), nullptr);
    EXPECT_TRUE(child->childViewControllers().empty());
}

TEST_F(ViewControllerTest, AViewInsideAnotherViewOutlivesItsController)
{
    View holder;
    QPointer<View> view;
    QPointer<View> detached;
    {
        RecordingController shown(nullptr, "shown");
        RecordingController alone(nullptr, "alone");
        view = shown.view();
        detached = alone.view();
        holder.addSubview(view);
    }
    EXPECT_FALSE(view.isNull()) << "its superview holds it";
    EXPECT_EQ(view->superview(), &holder);
    EXPECT_EQ(view->nextResponder(), &holder) << "no dangling controller in the responder chain";
    EXPECT_TRUE(detached.isNull()) << "a detached view goes with its controller";
}

} // namespace
