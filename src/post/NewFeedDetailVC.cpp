#include "post/NewFeedDetailVC.h"

#include <utility>

NewFeedDetailVC::NewFeedDetailVC(std::shared_ptr<FeedDynamicTopicData> topic) : m_topic(std::move(topic)) {}

NewFeedDetailVC::~NewFeedDetailVC() = default;

void NewFeedDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
