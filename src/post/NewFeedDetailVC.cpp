#include "post/NewFeedDetailVC.h"

#include "foundation/ClassRegistry.h"

#include <utility>

NewFeedDetailVC::NewFeedDetailVC(std::shared_ptr<FeedDynamicTopicData> topic) : m_topic(std::move(topic)) {}

NewFeedDetailVC::~NewFeedDetailVC() = default;

QVariantMap NewFeedDetailVC::topicDictionary() const { return m_topic ? m_topic->jsonDictionary() : QVariantMap(); }

void NewFeedDetailVC::setTopicDictionary(const QVariantMap &dictionary)
{
    m_topic = FeedDynamicTopicData::createWithDictionary(dictionary);
}

bool NewFeedDetailVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<NewFeedDetailVC, ui::ViewController>(QStringLiteral("NewFeedDetailVC"));
    return registered;
}

void NewFeedDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
