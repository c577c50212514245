#include "post/VZFeedDetailVC.h"

#include "foundation/ClassRegistry.h"

#include <utility>

VZFeedDetailVC::VZFeedDetailVC(QString feedID) : m_feedID(std::move(feedID)) {}

VZFeedDetailVC::~VZFeedDetailVC() = default;

bool VZFeedDetailVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZFeedDetailVC, ui::ViewController>(QStringLiteral("VZFeedDetailVC"));
    return registered;
}

void VZFeedDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
