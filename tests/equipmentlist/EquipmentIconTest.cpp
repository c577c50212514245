// The item icons as the equipment views load them from the server: the pack's
// address escaped as a whole (so an address that arrives escaped is escaped
// again) into the list cell, the related item and the detail header's icon
// button behind its frame picture.

#include "EquipmentScreenFixture.h"

#include "herodb/EquipmentButton.h"
#include "herodb/EquipmentDetailVC.h"
#include "herodb/EquipmentListCell.h"

#include "../core/QStringPrinter.h"

#include "support/DevServer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The picture green.jpg rather than a placeholder.
bool equipmentIconIsGreen(const ui::Image &image)
{
    // A null image has no pixel to read, so an icon that has not arrived counts as not green and a
    // caller that polls keeps waiting.
    if (image.isNull())
        return false;
    const QImage &pixels = image.qimage();
    const QColor c = pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
    // Green must lead both red and blue by more than 60, which leaves room for the small colour
    // shifts of JPEG compression: (40, 160, 60) passes, while a grey such as (181, 181, 181) fails
    // because no channel leads.
    return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}

// Reads the path of every request the shared server has on record, in the order it lists them; a
// request without a text path gives an empty string.
QStringList equipmentIconPaths()
{
    QStringList paths;
    for (const QJsonValue &request : testsupport::DevServer::shared().requests())
        paths << request.toObject().value("path").toString();
    return paths;
}

class EquipmentIconTest : public equipmenttest::EquipmentScreenFixture {
protected:
    void SetUp() override
    {
        // The base fixture prepares the engine and the sandbox first. The server is shared between
        // tests, so its record is emptied here; otherwise a path requested by an earlier test
        // could satisfy a later check.
        EquipmentScreenFixture::SetUp();
        ASSERT_TRUE(server().isRunning());
        server().reset();
    }
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
};

} // namespace

TEST_F(EquipmentIconTest, EachViewLoadsTheEscapedAddress)
{
    // This creates the window and the navigation controller that the cell and the detail are put
    // into below.
    openWith(new ui::ViewController());
    const QString base = server().baseUrl();
    auto green = equipmenttest::item("1", "1", "10", "绿");
    green->icon_ossdata = base + "/files/images/green.jpg";
    auto spaced = equipmenttest::item("2", "1", "10", "空格");
    spaced->icon_ossdata = base + "/files/images/铁 刃.png";
    // The percent sign itself gets escaped: "a%20b.png" goes out as "a%2520b.png", and the server,
    // decoding once, reports "a%20b.png". Sent unescaped, it would be reported as "a b.png".
    auto escaped = equipmenttest::item("3", "1", "10", "已转义");
    escaped->icon_ossdata = base + "/files/images/a%20b.png";

    auto *cell = new EquipmentListCell();
    window->addSubview(cell);
    cell->setCustomObj(green);
    std::unique_ptr<EquipmentButton> related(EquipmentButton::loadNib());
    related->setData(spaced);
    auto *detail = new EquipmentDetailVC();
    detail->setData(escaped);
    navigation->pushViewController(detail, false);

    ASSERT_TRUE(ui::test::runUntil([&] { return equipmentIconIsGreen(cell->bgImageView()->image()); }, 5000))
        << "a plain address loads as it is";
    // The requests go out asynchronously, so both paths are polled for up to five seconds. If one
    // never comes, the message prints the paths that did arrive.
    ASSERT_TRUE(ui::test::runUntil(
        [&] {
            const QStringList paths = equipmentIconPaths();
            // The server reports paths decoded once: "%2520" arrives as "%20".
            return paths.contains("/files/images/铁 刃.png") && paths.contains("/files/images/a%20b.png");
        },
        5000))
        << equipmentIconPaths().join(", ").toStdString();
    EXPECT_TRUE(detail->equipmentImage()->backgroundImage(ui::ControlStateNormal).isNull())
        << "a failed icon leaves the header's frame without a background";
    EXPECT_FALSE(detail->equipmentImage()->image(ui::ControlStateNormal).isNull()) << "the frame picture stays";
    // The test made this cell itself and frees it, taking it out of the window first so that no
    // deleted view stays in the window's tree.
    cell->removeFromSuperview();
    delete cell;
}

TEST_F(EquipmentIconTest, TheDetailHeaderShowsTheIconBehindItsFrame)
{
    auto record = equipmenttest::item("1", "1", "10", "绿");
    record->icon_ossdata = server().baseUrl() + "/files/images/green.jpg";
    openWith(new ui::ViewController());
    auto *detail = new EquipmentDetailVC();
    detail->setData(record);
    navigation->pushViewController(detail, false);
    // The icon is looked for in the button's background, and the picture in the image slot is
    // checked afterwards: loading the one must not replace the other.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return equipmentIconIsGreen(detail->equipmentImage()->backgroundImage(ui::ControlStateNormal)); },
        5000));
    EXPECT_FALSE(detail->equipmentImage()->image(ui::ControlStateNormal).isNull()) << "the frame over it";
}
