// Sharing from the news detail without the web engine: there is no page to
// ask, so the news record answers the share request for it.
#include "NewsShareFixture.h"

#include "news/NewsShareData.h"
#include "news/model/NewsDetailData.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class FeedInfomationVCShareTest : public NewsShareFixture {};

TEST_F(FeedInfomationVCShareTest, CopyLinkPutsTheItemsAddressOnThePasteboard)
{
    ui::Animation::setCompleteImmediately(true);
    copyLinkFromMenu(openLoaded(kPlainNews), kPlainNews);
}

TEST_F(FeedInfomationVCShareTest, EveryChannelSharesTheItemThroughTheService)
{
    ui::Animation::setCompleteImmediately(true);
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    shareOnEveryChannel(screen, kPlainNews);
    ASSERT_FALSE(service().sharedItems().isEmpty());
    EXPECT_EQ(service().sharedItems().first().content.value(KXShareParameters::TitleKey).toString(),
              screen->newsDetailData()->title);
}

// The answer holds what a page gives: the article's text without its markup,
// styles or scripts, and no picture when the item has none.
TEST(NewsShareDataTest, TheRecordAnswersAsTheArticlesPage)
{
    const struct {
        const char *desc;
        QVariantMap record;
        QJsonObject answer;
    } cases[] = {
        {"a page with a picture",
         {{"title", "标题"},
          {"content", "<html><head><style>p{color:red}</style><script>var a = '<b>';</script></head>"
                      "<body><h2>小标题</h2><p>第一段</p></body></html>"},
          {"share_url", "http://127.0.0.1/s?id=1"},
          {"image_urls", QVariantList{"http://127.0.0.1/a.jpg", "http://127.0.0.1/b.jpg"}}},
         {{"title", "标题"}, {"desc", "小标题 第一段"}, {"url", "http://127.0.0.1/s?id=1"},
          {"imgLink", "http://127.0.0.1/a.jpg"}}},
        {"a long body without pictures",
         {{"title", "T"}, {"content", "<p>" + QString(80, QChar(u'字')) + "</p>"}, {"share_url", "u"}},
         {{"title", "T"}, {"desc", QString(NewsShareData::DescLength, QChar(u'字'))}, {"url", "u"}, {"imgLink", ""}}},
    };
    for (const auto &c : cases) {
        NewsDetailData detail;
        detail.parse(c.record);
        const QJsonDocument answer = QJsonDocument::fromJson(NewsShareData::pageAnswer(detail).toUtf8());
        EXPECT_EQ(answer.object(), c.answer) << c.desc;
    }
}

} // namespace
