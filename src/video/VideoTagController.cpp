/*
 * Shows one button and, on a tap, pushes a video list that is given a title but no subject. The
 * button exists only once viewDidLoad has run; before that tagButton() is null.
 */
#include "video/VideoTagController.h"

#include "video/VideoListController.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"

namespace {

const ui::Rect kTagButtonFrame(100, 100, 100, 100);
const QColor kTagButtonColor(255, 165, 0);

} // namespace

VideoTagController::VideoTagController() = default;
VideoTagController::~VideoTagController() = default;

void VideoTagController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(TagTitle);
    m_button = new ui::Button(kTagButtonFrame);
    m_button->setBackgroundColor(kTagButtonColor);
    m_button->setTitle(TagTitle, ui::ControlStateNormal);
    m_button->addTarget(ui::TouchUpInside, this, [this] { openTag(); });
    view()->addSubview(m_button);
}

void VideoTagController::openTag()
{
    ui::NavigationController *navigation = navigationController();
    // Checked before the list is created, since nothing else would own the raw pointer if it could
    // not be pushed.
    if (!navigation)
        return;
    auto *list = new VideoListController();
    list->setVideoTagTitle(TagTitle);
    navigation->pushViewController(list, true);
}
