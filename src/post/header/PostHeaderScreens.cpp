/*
 * Connects the post detail screen with the post header through interfaces, so that the screen
 * needs no knowledge of the view's class. registerAll installs a maker; the screen gives it a
 * frame and its callbacks and gets a binding back. Calls from the screen go down to the view
 * through the binding, while height and download reports come up from the view as delegate
 * messages and end in the stored callbacks.
 */
#include "post/header/PostHeaderScreens.h"

#include "post/header/FeedTopicDetailView.h"
#include "post/header/TopicViewDelegate.h"

#include "post/VZFeedDetailHeader.h"
#include "post/VZFeedDetailVC.h"

#ifdef KX_WITH_WEB
#include "foundation/Error.h"
#include "web/WebView.h"
#endif

#include <QPointer>

#include <memory>
#include <utility>

namespace {

#ifdef KX_WITH_WEB
// The longest wait passed along with a script, three seconds; it exists only where there is a page
// to run scripts in.
constexpr int kHeaderScriptTimeoutMs = 3000;
#endif

// The detail screen's view of a FeedTopicDetailView: forwards the screen's
// calls, and answers the view's height reports for the screen.
class FeedDetailHeaderBinding : public VZFeedDetailHeader,
                                public TopicViewDelegate,
                                public TopicViewResetContent,
                                public TopicViewVerifyHaveDownload {
public:
    // The wiring is taken by value so its callbacks can be moved out. Both report callbacks are in
    // place before the view learns of its delegate, so a report sent during the setup below
    // already finds them.
    FeedDetailHeaderBinding(const ui::Rect &frame, Wiring wiring)
        : m_view(new FeedTopicDetailView(frame)),
          m_resetContent(std::move(wiring.resetContent)),
          m_verifyHaveDownload(std::move(wiring.verifyHaveDownload))
    {
        m_view->setTopicDelegate(this);
        m_view->setParentVC(wiring.screen);
        m_view->setTableView(wiring.table);
        m_view->setPlayVideo(std::move(wiring.playVideo));
        m_view->setHeadFuncBlock(std::move(wiring.headFunc));
    }
    // The binding does not delete the view, which may therefore outlive it. Without this reset the
    // view would send its next report to a destroyed object.
    ~FeedDetailHeaderBinding() override
    {
        if (m_view)
            m_view->setTopicDelegate(nullptr);
    }

    ui::View *view() const override { return m_view; }
    void setTopicDetailData(const std::shared_ptr<VZFeedListData> &data) override
    {
        if (m_view)
            m_view->setTopicDetailData(data);
    }
    void updateCommentsData(const std::shared_ptr<VZFeedListData> &data) override
    {
        if (m_view)
            m_view->updateCommentsData(data);
    }
    void setIsDownloadedVideo(bool downloaded) override
    {
        if (m_view)
            m_view->setIsDownloadedVideo(downloaded);
    }
    bool isFullPlay() const override { return m_view && m_view->isFullPlay(); }
    void setIsFullPlay(bool fullPlay) override
    {
        if (m_view)
            m_view->setIsFullPlay(fullPlay);
    }
    // Returns a share of the controller, so it stays valid for the caller even if the view drops
    // its player meanwhile.
    std::shared_ptr<PlayerController> playerController() const override
    {
        return m_view ? m_view->playerController() : nullptr;
    }
    void removePlayer() override
    {
        if (m_view)
            m_view->removePlayer();
    }
    void stopPlayer() override
    {
        if (m_view)
            m_view->stopPlayer();
    }
    void deleteThisSubject() override
    {
        if (m_view)
            m_view->deleteThisSubject();
    }
    // Without a page the answer comes at once, before this method returns, so callers must not
    // rely on it being late. The answer function is called untested and must not be empty.
    void runScript(const QString &script, std::function<void(const QString &)> answer) override
    {
#ifdef KX_WITH_WEB
        if (m_view && m_view->getWeb()) {
            m_view->getWeb()->evaluateJavaScript(
                script, kHeaderScriptTimeoutMs,
                [answer](const QVariant &result, const std::optional<fnd::Error> &error) {
                    // A failed script and one with no text result both arrive as an empty string,
                    // so the caller cannot tell them apart.
                    answer(error ? QString() : result.toString());
                });
            // Keeps the fallback at the end from giving a second answer.
            return;
        }
#else
        Q_UNUSED(script);
#endif
        answer(QString());
    }

    void resetTopicContentView(FeedTopicDetailView *, double height) override
    {
        if (m_resetContent)
            m_resetContent(height);
    }
    void verifyHaveDownload() override
    {
        if (m_verifyHaveDownload)
            m_verifyHaveDownload();
    }

private:
    // Turns null when the view is destroyed, which is why the forwarding methods test it first.
    QPointer<FeedTopicDetailView> m_view;
    std::function<void(double)> m_resetContent;
    std::function<void()> m_verifyHaveDownload;
};

} // namespace

bool PostHeaderScreens::registerAll()
{
    // The lambda captures nothing, so the stored maker depends on no object's lifetime. Each call
    // builds a new binding with a new view, and the caller owns the binding.
    VZFeedDetailVC::setHeaderMaker([](const ui::Rect &frame, VZFeedDetailHeader::Wiring wiring) {
        return std::unique_ptr<VZFeedDetailHeader>(new FeedDetailHeaderBinding(frame, std::move(wiring)));
    });
    return true;
}
