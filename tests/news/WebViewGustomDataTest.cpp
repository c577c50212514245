/*
 * Pins down the lifetime of the two blocks attached to a web view, using weak pointers to values
 * that the blocks capture.
 */
#include "news/WebViewGustomData.h"

#include "web/WebView.h"

#include <gtest/gtest.h>

#include <memory>

TEST(WebViewGustomDataTest, TheBlocksLiveExactlyAsLongAsTheWebView)
{
    auto *web = new ui::WebView(ui::Rect(0, 0, 100, 100));
    EXPECT_FALSE(WebViewGustomData::sucess(web)) << "nothing until set";
    EXPECT_FALSE(WebViewGustomData::faild(web));

    auto sucessCapture = std::make_shared<int>(1);
    auto faildCapture = std::make_shared<int>(2);
    const std::weak_ptr<int> sucessAlive = sucessCapture;
    const std::weak_ptr<int> faildAlive = faildCapture;
    int ran = 0;
    // Moving the pointer in leaves the block as its owner, so the weak pointer expires exactly
    // when the last copy of the block is destroyed.
    WebViewGustomData::setSucess(web, [held = std::move(sucessCapture), &ran] { ran += *held; });
    WebViewGustomData::setFaild(web, [held = std::move(faildCapture), &ran] { ran += 10 * *held; });

    WebViewGustomData::sucess(web)();
    EXPECT_EQ(ran, 1) << "each key keeps its own block";
    WebViewGustomData::faild(web)();
    // 1 from the first block plus 10 * 2 from the second; swapped blocks would have given 20 after
    // the first call.
    EXPECT_EQ(ran, 21);
    EXPECT_FALSE(sucessAlive.expired());

    // Setting again replaces the block and lets the old one go.
    WebViewGustomData::setSucess(web, [] {});
    EXPECT_TRUE(sucessAlive.expired());
    EXPECT_FALSE(faildAlive.expired());

    delete web;
    EXPECT_TRUE(faildAlive.expired()) << "the blocks go with the web view";
}
