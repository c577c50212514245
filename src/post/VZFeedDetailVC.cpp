#include "post/VZFeedDetailVC.h"

#include "community/model/VZFeedListData.h"

#include "foundation/ClassRegistry.h"

#include <utility>

VZFeedDetailVC::VZFeedDetailVC(QString feedID) : m_feedID(std::move(feedID)) {}

VZFeedDetailVC::VZFeedDetailVC(std::shared_ptr<VZFeedListData> feedData)
{
    setFeedData(std::move(feedData));
}

VZFeedDetailVC::~VZFeedDetailVC() = default;

void VZFeedDetailVC::setFeedData(std::shared_ptr<VZFeedListData> feedData)
{
    if (!feedData)
        return;
    m_feedID = feedData->id;
    m_feedData = std::move(feedData);
}

void VZFeedDetailVC::setCustomData(std::any customData)
{
    if (const auto *feed = std::any_cast<std::shared_ptr<VZFeedListData>>(&customData))
        setFeedData(*feed);
    else if (const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&customData))
        setFeedData(std::dynamic_pointer_cast<VZFeedListData>(*record));
}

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
