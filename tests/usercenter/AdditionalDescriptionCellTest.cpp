// The feedback form's description row with real picture files in the
// picker's folder of a fresh sandbox: attaching, replacing and deleting the
// photo through "photo" notifications, a file that cannot be read, the
// two-line placeholder, a theme switch with a photo attached; and the
// feedback ticket record read from a server row.
#include "usercenter/AdditionalDescriptionTableViewCell.h"
#include "usercenter/model/MyFeedbackModel.h"

#include "../core/ThemeFixture.h"

#include "comment/KXPickedPhoto.h"
#include "comment/PhotoTableViewController.h"
#include "foundation/NotificationCenter.h"
#include "photos/AssetList.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QDir>
#include <QImage>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Attaches, replaces and deletes a picture in the description cell and checks what it then shows
// and stores. Each step writes a real JPEG, wraps its path in an asset and broadcasts a list of
// assets; the cell takes its photo from that notification alone, so it has to exist before the
// post. Three results are read back together: the delete button's alpha, the stored bytes and the
// picture in view. The placeholder text and the ticket record are checked apart, without any
// notification.
class AdditionalDescriptionCellTest : public ThemeFixture {
protected:
    // A picture of one colour written as the picker writes it, and the
    // asset that names it.
    photos::AssetPtr pickedPicture(const QString &name, const QColor &colour)
    {
        // QImage::save creates no folders, and a fresh sandbox may not have this one yet.
        QDir().mkpath(KXPickedPhoto::folderPath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = KXPickedPhoto::folderPath() + "/" + name;
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that returns an asset.
        EXPECT_TRUE(image.save(path, "JPEG", 95));
        return std::make_shared<photos::Asset>(path);
    }
    static void post(const photos::AssetList &assets)
    {
        fnd::NotificationCenter::defaultCenter().post(PhotoTableViewController::PhotoNotification,
                                                                  QVariant::fromValue(photos::makeAssetList(assets)));
    }
    static QColor shownColour(const AdditionalDescriptionTableViewCell &cell)
    {
        // The centre pixel stands for the whole picture, which is of one colour. A null image
        // gives an invalid QColor, whose channels read 0, so it does not pass as red or blue.
        const QImage image = cell.photoImageView()->image().qimage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }
    // JPEG is lossy, so colours are compared by the sum of their channel differences. Red against
    // blue gives 255 + 0 + 255 = 510, far above the limit of 40.
    static bool near(const QColor &a, const QColor &b) { return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40; }
};

} // namespace

TEST_F(AdditionalDescriptionCellTest, APickedPhotoAttachesAPickReplacesItAndDeleteRemovesIt)
{
    AdditionalDescriptionTableViewCell cell;
    EXPECT_EQ(cell.reuseIdentifier(), "AdditionalDescriptionCell");
    EXPECT_EQ(cell.deleteBtn()->alpha(), 0);
    EXPECT_TRUE(cell.imageData().isEmpty());
    const QImage placeholder = ui::imageNamed("图片占位图").qimage();
    EXPECT_EQ(cell.photoImageView()->image().qimage(), placeholder);

    post({pickedPicture("red.jpg", Qt::red)});
    EXPECT_EQ(cell.deleteBtn()->alpha(), 1);
    EXPECT_TRUE(cell.imageData().startsWith("\xff\xd8")) << "JPEG data";
    EXPECT_TRUE(near(shownColour(cell), Qt::red));
    const QImage decoded = QImage::fromData(cell.imageData(), "JPEG");
    // The full 40 by 30 comes back, so the stored bytes are not a scaled-down picture.
    EXPECT_EQ(decoded.size(), QSize(40, 30));

    // A second pick replaces the first: one photo at most, the first asset of the pick.
    post({pickedPicture("blue.jpg", Qt::blue), pickedPicture("green.jpg", Qt::green)});
    EXPECT_TRUE(near(shownColour(cell), Qt::blue));
    EXPECT_TRUE(near(QImage::fromData(cell.imageData(), "JPEG").pixelColor(20, 15), Qt::blue));

    // A theme switch keeps the attached photo in view.
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_TRUE(near(shownColour(cell), Qt::blue));
    // Back to day before the delete, since the placeholder compared below was fetched before the
    // switch to night.
    manager->switchToTheme(KXThemeTypeDay);

    cell.deleteBtnClicked();
    // Stricter than the isEmpty check at the start: deleting leaves a null array, not merely one
    // of length 0.
    EXPECT_TRUE(cell.imageData().isNull());
    EXPECT_EQ(cell.deleteBtn()->alpha(), 0);
    EXPECT_EQ(cell.photoImageView()->image().qimage(), placeholder);

    // Nothing picked, or no list: nothing changes.
    post({});
    fnd::NotificationCenter::defaultCenter().post(PhotoTableViewController::PhotoNotification, QVariant());
    EXPECT_EQ(cell.deleteBtn()->alpha(), 0);
    EXPECT_TRUE(cell.imageData().isNull());
}

TEST_F(AdditionalDescriptionCellTest, AFileThatCannotBeReadLeavesNoPictureButTheDeleteButton)
{
    AdditionalDescriptionTableViewCell cell;
    const photos::AssetPtr gone = pickedPicture("gone.jpg", Qt::red);
    // Removed after the asset was made and before the post, so the cell receives a path with
    // nothing behind it.
    QFile::remove(gone->filePath());
    post({gone});
    // The button follows the pick, not the decoding: it shows although no bytes were stored. The
    // picture is null here, and the placeholder returns only with the delete.
    EXPECT_EQ(cell.deleteBtn()->alpha(), 1);
    EXPECT_TRUE(cell.imageData().isNull());
    EXPECT_TRUE(cell.photoImageView()->image().isNull());
    cell.deleteBtnClicked();
    EXPECT_EQ(cell.photoImageView()->image().qimage(), ui::imageNamed("图片占位图").qimage());
}

TEST_F(AdditionalDescriptionCellTest, ABackslashNInThePlaceholderStartsASecondLine)
{
    AdditionalDescriptionTableViewCell cell;
    // The doubled backslash puts two characters, a backslash and an n, into the text; the label
    // must hold one real line feed in their place.
    cell.setPlaceHolderWithString(QStringLiteral("请描述问题\\n我们会尽快回复"));
    EXPECT_EQ(cell.placeholdLabel()->text(), "请描述问题\n我们会尽快回复");
    const ui::AttributedString text = cell.placeholdLabel()->attributedText();
    ASSERT_FALSE(text.runs().empty());
    // value_or turns a missing paragraph style into a failed comparison instead of an access to an
    // empty optional.
    EXPECT_EQ(text.runs().front().attributes.paragraphStyle.value_or(ui::ParagraphStyle()).lineSpacing, 7);
    EXPECT_EQ(text.runs().front().attributes.paragraphStyle.value_or(ui::ParagraphStyle()).lineBreakMode, ui::LineBreakMode::CharWrap);
    const double oneLine = ui::Font::lineHeight(cell.placeholdLabel()->font(), true);
    // 1000 points of width leave no reason to wrap, so the height comes from the line feed alone:
    // two line heights and one gap of 7.
    const ui::Size size = cell.placeholdLabel()->sizeThatFits(ui::Size(1000, 1000));
    EXPECT_NEAR(size.height, 2 * oneLine + 7, 2) << "two lines, 7 points apart";
}

TEST(MyFeedbackModelTest, TicketsReadEveryKeyAsTextAndTheIdIntoID)
{
    // The number 42 must come out as the text "42", under ID though its key is "id". A null and a
    // missing key both compare equal to the empty text.
    const auto ticket = MyFeedbackModel::createWithDictionary(QVariantMap{
        {"id", 42}, {"fq_id", "7"}, {"fq_name", "登录"}, {"fq_parent_id", QVariant()}, {"pic_path", "http://127.0.0.1/p.jpg"},
        {"content", "无法登录"}, {"status", "1"}, {"create_time", "1700000000"}, {"extra", "kept"}});
    EXPECT_EQ(ticket->ID, "42");
    EXPECT_EQ(ticket->fq_name, "登录");
    EXPECT_EQ(ticket->fq_parent_id, "") << "null";
    EXPECT_EQ(ticket->fq_parent_name, "") << "missing";
    EXPECT_EQ(ticket->content, "无法登录");
    // Keys that fill a member are taken out of the leftovers; a key without a member, such as
    // "extra", stays there.
    EXPECT_FALSE(ticket->extrInfo().toMap().contains("id"));
    EXPECT_FALSE(ticket->extrInfo().toMap().contains("content"));
    EXPECT_EQ(ticket->extrInfo().toMap().value("extra").toString(), "kept");
}
