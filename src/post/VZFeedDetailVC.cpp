#include "post/VZFeedDetailVC.h"

#include <utility>

VZFeedDetailVC::VZFeedDetailVC(QString feedID) : m_feedID(std::move(feedID)) {}

VZFeedDetailVC::~VZFeedDetailVC() = default;

void VZFeedDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
