#include "post/NewFeedDetailVC.h"

#include "post/VZDynamicPublish.h"
#include "post/VZFeedDetailVC.h"

#include "community/NewDynamicRootVC.h"
#include "foundation/ClassRegistry.h"

#include <utility>

namespace {

// The square sits below this library: it gets the post detail and the editor
// of a new post from here, with the blocks it hands them.
void installSquareMakers()
{
    NewDynamicRootVC::setPostDetailMaker(
        [](const NewDynamicRootVC::Post &post, NewDynamicRootVC::BackData backData) {
            auto detail = std::make_unique<VZFeedDetailVC>(post);
            detail->setBackData(std::move(backData));
            return std::unique_ptr<ui::ViewController>(std::move(detail));
        });
    NewDynamicRootVC::setPublishMaker([](std::function<void()> sendSuccess) {
        auto editor = std::make_unique<VZDynamicPublish>(true);
        editor->setSendSuccessBlock(std::move(sendSuccess));
        return std::unique_ptr<ui::ViewController>(std::move(editor));
    });
}

} // namespace

NewFeedDetailVC::NewFeedDetailVC(std::shared_ptr<FeedDynamicTopicData> topic) : m_topic(std::move(topic)) {}

NewFeedDetailVC::~NewFeedDetailVC() = default;

QVariantMap NewFeedDetailVC::topicDictionary() const { return m_topic ? m_topic->jsonDictionary() : QVariantMap(); }

void NewFeedDetailVC::setTopicDictionary(const QVariantMap &dictionary)
{
    m_topic = FeedDynamicTopicData::createWithDictionary(dictionary);
}

bool NewFeedDetailVC::registerByName()
{
    static const bool registered = [] {
        installSquareMakers();
        return fnd::ClassRegistry::registerClass<NewFeedDetailVC, ui::ViewController>(QStringLiteral("NewFeedDetailVC"));
    }();
    return registered;
}

void NewFeedDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
}
