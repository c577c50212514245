#include "WebImageFixture.h"

#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebbutton.h"
#include "core/kxwebimage.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"

using kxwebbutton::kx_setImageWithURL;
using kxwebbutton::kx_setWiFiImageWithURL;

namespace {

class KXWebButtonTest : public WebImageFixture {
protected:
    void load(ui::Button *button, const QString &name, ui::ControlStates state = ui::ControlStateNormal)
    {
        kx_setImageWithURL(button, picture(name), state, placeholder,
                           [this, name](const img::LoadResult &r) { reports.push_back({name, r}); });
    }
    bool waitForReports(size_t count) { return ui::test::runUntil([&] { return reports.size() >= count; }, 5000); }

    struct Report {
        QString name;
        img::LoadResult result;
    };
    std::vector<Report> reports;
};

} // namespace

TEST_F(KXWebButtonTest, TheStateGetsThePlaceholderOnTheLoadingFieldThenThePictureAspectFilled)
{
    auto *button = add(new ui::Button(ui::Rect(0, 0, 40, 40)));
    load(button, kHalves, ui::ControlStateSelected);
    EXPECT_EQ(button->image(ui::ControlStateSelected), placeholder);
    EXPECT_EQ(button->imageView()->contentMode(), ui::ContentMode::Center);
    EXPECT_EQ(kxconfig::configBackground(button), "B1");
    EXPECT_EQ(button->backgroundColor(), KXAppEngine::colorForColorKey("B1"));

    ASSERT_TRUE(waitForReports(1));
    const img::LoadResult &r = reports[0].result;
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(button->image(ui::ControlStateSelected), r.image);
    EXPECT_TRUE(button->image(ui::ControlStateNormal).isNull()) << "only the asked state";
    EXPECT_EQ(button->imageView()->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_EQ(button->backgroundColor().alpha(), 0);
}

TEST_F(KXWebButtonTest, AFailureIsRetriedTwiceForTheSameStateThenTold)
{
    auto *button = add(new ui::Button(ui::Rect(0, 0, 40, 40)));
    load(button, kMissing, ui::ControlStateHighlighted);
    ASSERT_TRUE(waitForReports(1));
    settle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].result.image.isNull());
    EXPECT_EQ(downloadsOf(kMissing), 3);
    EXPECT_EQ(kxwebimage::retryCount(button), 2);
    EXPECT_EQ(button->image(ui::ControlStateHighlighted), placeholder);
}

TEST_F(KXWebButtonTest, RetriesNeverPutAStalePictureIntoAReusedButton)
{
    const img::WebImage green = fetch(kGreen);
    ASSERT_FALSE(green.isNull());
    loader->clearMemoryCache();
    server().reset();
    auto *button = add(new ui::Button(ui::Rect(0, 0, 64, 48)));
    load(button, kMissing);
    ASSERT_TRUE(ui::test::runUntil([&] { return kxwebimage::retryCount(button) == 1; }, 5000));
    load(button, kGreen);
    ASSERT_TRUE(waitForReports(1));
    settle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, kGreen);
    EXPECT_EQ(button->image(ui::ControlStateNormal).qimage().convertToFormat(QImage::Format_ARGB32),
              green.qimage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_LE(downloadsOf(kMissing), 2);
}

TEST_F(KXWebButtonTest, SavingTrafficOnCellularShowsThePlaceholderAndFetchesNothingUncached)
{
    network(fnd::Reachability::Status::Cellular, true);
    auto *button = add(new ui::Button(ui::Rect(0, 0, 40, 40)));
    kx_setWiFiImageWithURL(button, picture(kHalves).toString(), ui::ControlStateNormal, KXPlaceholderTypeAvatar,
                           [&](const img::LoadResult &r) { reports.push_back({kHalves, r}); });
    EXPECT_EQ(button->image(ui::ControlStateNormal), kxplaceholder::imageWithType(KXPlaceholderTypeAvatar));
    EXPECT_EQ(button->imageView()->contentMode(), ui::ContentMode::Center);
    settle();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(downloadsOf(kHalves), 0);

    network(fnd::Reachability::Status::WiFi, true);
    kx_setWiFiImageWithURL(button, picture(kHalves), ui::ControlStateNormal, placeholder,
                           [&](const img::LoadResult &r) { reports.push_back({kHalves, r}); });
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(reports[0].result.image.isNull());
    EXPECT_EQ(downloadsOf(kHalves), 1);
}
