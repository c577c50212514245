/*
 * Checks the chat rows for pictures and files: their sizes, where a picture's bytes come from, and
 * what the row shows while they are missing. A picture test builds a record, gives it an element
 * where one is needed and hands it to a cell, which writes the bytes it loads back into the
 * record; the checks then read both. An answer to a fetch needs the event loop to run, so the
 * spinner is checked straight after the cell is filled and the outcome is polled for with
 * runUntil. Elements that must be real uploads first travel from one account to the other through
 * deliver().
 */
#include "../core/LogCapture.h"
#include "PeerDelivery.h"

#include "im/MyChatFileCell.h"
#include "im/MyChatPicCell.h"
#include "im/MyMsgFileModel.h"
#include "im/MyMsgPicModel.h"

#include "comment/ChatPicViewer.h"
#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerDatasource.h"
#include "core/BaseLabel.h"
#include "core/KXCommons.h"

#include "im/ErrorCode.h"
#include "im/MediaElem.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/ViewController.h"
#include "ui/testing/TouchInput.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/ViewFinder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {


// The buffer writes straight into `bytes`, so the array is complete once save() returns, although
// the buffer is still open. PNG is lossless: a picture decoded from it has exactly this size and
// colour, and tests tell two pictures apart by either.
QByteArray pngOf(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A record with no element and no bytes; a test that loads a picture sets `elem` itself. The
// thumbnail size is left alone too, because heightForModel() fills it in from the full size.
std::shared_ptr<MyMsgPicModel> picRecord(double w, double h, qint64 chatType = 1, bool in = true)
{
    auto r = std::make_shared<MyMsgPicModel>();
    r->picWidth = w;
    r->picHeight = h;
    r->chatType = chatType;
    r->inMsg = in;
    r->status = 2;
    r->friendUserName = "peer";
    return r;
}

class PicFileCellTest : public PeerDelivery {
protected:
    // The height is asked for first, as it also settles the record's thumbnail size, and the
    // layout is forced last so that frames can be read at once. A fetch starts inside this call
    // and is still unanswered when it returns. The cell stays on `page` unless the test takes it
    // off and deletes it.
    MyChatPicCell *show(const std::shared_ptr<MyMsgPicModel> &record)
    {
        auto *cell = new MyChatPicCell("pic");
        cell->setFrame(ui::Rect(0, 0, 375, MyChatPicCell::heightForModel(*record)));
        cell->setContent(record);
        page->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    // The picture a peer sent to us through the chat server, as received.
    std::shared_ptr<im::ImageElem> receivedPicture(const QByteArray &png)
    {
        auto image = std::make_shared<im::ImageElem>();
        image->path = sandbox.writeFile("out/sent.png", png);
        // Null when nothing arrived or when another kind of element did, so callers assert the
        // result before using it. The received element is the one returned because it carries the
        // items, with uuid and url, that a fetch works from.
        return std::dynamic_pointer_cast<im::ImageElem>(deliver(image));
    }
    // Finds a visible alert by its exact text. Null while there is none, which lets tests poll
    // this until the alert comes up.
    ui::AlertView *prompt(const QString &text)
    {
        // The static cast is enough, since the predicate accepts a view only after a dynamic cast
        // to AlertView has succeeded.
        return static_cast<ui::AlertView *>(ui::test::findViewInHost(&host, [&](ui::View *v) {
            auto *alert = dynamic_cast<ui::AlertView *>(v);
            return alert && alert->isVisible() && alert->message() == text;
        }));
    }

    ui::HostWindow host;
    // Declared after `host` and therefore destroyed before it.
    std::unique_ptr<ui::View> page = std::make_unique<ui::View>(ui::Rect(0, 0, 375, 667));
};

// Pictures wider than 125 are scaled down to that width with their proportions kept; narrower ones
// keep their size. The bubble is wrapped around the result, and the row around the bubble.
TEST_F(PicFileCellTest, PicturesShrinkIntoTheirBubbleAndRow)
{
    struct Case {
        const char *name;
        double w, h;
        qint64 chatType;
        bool in;
        ui::Size shown;
        double row;
    };
    // The row is the shown height plus 26, but at least 66. For 250 x 320 the scale is 125 / 250 =
    // 0.5, giving 125 x 160 and a row of 186. For 400 x 100 it is 0.3125, giving 125 x 31.25 and
    // 57.25 + 19 in a group. That second row is under 66, so the minimum belongs to the 100 x 10
    // case, where 10 + 26 would be only 36.
    const std::vector<Case> cases{
        {"tall", 250, 320, 1, true, {125, 160}, 186},
        {"tall, own", 250, 320, 1, false, {125, 160}, 186},
        {"wide", 400, 100, 1, true, {125, 31.25}, 57.25},
        {"wide, in a group", 400, 100, 2, true, {125, 31.25}, 57.25 + 19},
        {"tiny", 100, 10, 1, true, {100, 10}, 66},
        {"small, unchanged", 80, 60, 1, false, {80, 60}, 86},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto record = picRecord(c.w, c.h, c.chatType, c.in);
        EXPECT_DOUBLE_EQ(MyChatPicCell::heightForModel(*record), c.row);
        EXPECT_DOUBLE_EQ(record->picThumbWidth, c.w) << "the thumbnail size from the full one";
        MyChatPicCell *cell = show(record);
        const ui::Rect pic = cell->chatPic()->frame();
        const ui::Rect bubble = cell->bubble->frame();
        EXPECT_NEAR(pic.width(), c.shown.width, 1e-9);
        EXPECT_NEAR(pic.height(), c.shown.height, 1e-9);
        // Of the 10 extra points in width, 8 lie on the side nearest the bubble's own screen edge
        // and 2 on the other. The 4 in height are split evenly, 2 above and 2 below.
        EXPECT_NEAR(bubble.width(), c.shown.width + 10, 1e-9);
        EXPECT_NEAR(bubble.height(), c.shown.height + 4, 1e-9);
        // An incoming group row starts its bubble 19 lower, 12 + 19 = 31, the same 19 its row
        // height gains. One's own rows never get this shift.
        EXPECT_DOUBLE_EQ(bubble.y(), c.in && c.chatType != 1 ? 31 : 12);
        EXPECT_DOUBLE_EQ(pic.y() - bubble.y(), 2);
        if (c.in) {
            EXPECT_DOUBLE_EQ(bubble.x(), 61);
            EXPECT_DOUBLE_EQ(pic.x() - bubble.x(), 8);
        } else {
            // Own rows mirror incoming ones: the same 61 and 8 are measured from the right edge of
            // the 375 wide row.
            EXPECT_DOUBLE_EQ(375 - bubble.maxX(), 61);
            EXPECT_DOUBLE_EQ(bubble.maxX() - pic.maxX(), 8);
        }
        // Taken off the page before deletion, so that the page holds no pointer to a dead cell and
        // the next case starts alone.
        cell->removeFromSuperview();
        delete cell;
    }
}

// The element has a local path and no items, so the bytes must come from that file. Every check
// follows show() without running the event loop, which means the load has to finish inside
// setContent().
TEST_F(PicFileCellTest, AnOwnPictureShowsFromItsFileWithoutFetching)
{
    const QByteArray png = pngOf(40, 30, Qt::red);
    auto record = picRecord(40, 30, 1, false);
    auto image = std::make_shared<im::ImageElem>();
    image->path = sandbox.writeFile("own/pic.png", png);
    record->elem = image;
    MyChatPicCell *cell = show(record);
    EXPECT_EQ(record->data, png);
    EXPECT_FALSE(cell->activityIndicator()->isAnimating());
    EXPECT_EQ(cell->chatPic()->image().qimage().size(), QSize(40, 30));
    EXPECT_EQ(cell->chatPic()->contentMode(), ui::ContentMode::ScaleToFill);
    EXPECT_EQ(cell->imageDefaultAtIndex(0).qimage(), cell->thumbImage.qimage());

    // Not a picture: the placeholder, centred.
    auto broken = picRecord(40, 30, 1, false);
    auto brokenElem = std::make_shared<im::ImageElem>();
    brokenElem->path = sandbox.writeFile("own/broken.png", "not a picture");
    broken->elem = brokenElem;
    // The same cell is filled again, so what the red picture left behind has to be undone: the
    // thumbnail is cleared and the scaling mode goes back to centred. The unreadable bytes must
    // not be kept in the record either.
    cell->setContent(broken);
    EXPECT_TRUE(broken->data.isEmpty());
    EXPECT_EQ(cell->chatPic()->contentMode(), ui::ContentMode::Center);
    EXPECT_TRUE(cell->thumbImage.isNull());
}

// Follows one received picture through both ways of loading: the first record needs the network
// and leaves a cache file, the second finds that file.
TEST_F(PicFileCellTest, AReceivedPictureIsFetchedOnceIntoItsCacheFile)
{
    const QByteArray png = pngOf(300, 200, Qt::darkCyan);
    const auto image = receivedPicture(png);
    ASSERT_TRUE(image);
    auto record = picRecord(300, 200);
    record->elem = image;
    MyChatPicCell *cell = show(record);
    EXPECT_TRUE(cell->activityIndicator()->isAnimating()) << "fetching the thumbnail";
    ASSERT_TRUE(ui::test::runUntil([&] { return !record->data.isEmpty(); }, 30000));
    // Points into `image->items`, so the list must stay unchanged while `thumb` is in use. Null
    // after the loop means the server sent no thumbnail item.
    const im::ImageElem::Item *thumb = nullptr;
    for (const auto &item : image->items)
        if (item.type == im::ImageElem::Thumbnail)
            thumb = &item;
    ASSERT_NE(thumb, nullptr);
    const QString cache = KXCommons::getLibraryCachesPath() + "/SandBoxphotoimage_" + thumb->uuid;
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << cache.toStdString();
    EXPECT_EQ(file.readAll(), record->data);
    EXPECT_FALSE(cell->activityIndicator()->isAnimating());
    // Compared with the size of the fetched bytes and not with 300 x 200, since the row loads the
    // thumbnail, which need not have the size of the picture sent.
    EXPECT_EQ(cell->chatPic()->image().qimage().size(), QImage::fromData(record->data).size());
    // The full-size viewer is given the url of the first item, whichever item the row itself was
    // filled from.
    EXPECT_EQ(cell->imageURLAtIndex(0), QUrl(image->items.first().url));

    // Another record of the same message: from the cache file, at once.
    auto again = picRecord(300, 200);
    // The element is shared but the new record's own `data` starts empty, so bytes found in it
    // right after show() can only have been loaded by this second cell, with no wait for an
    // answer.
    again->elem = image;
    MyChatPicCell *second = show(again);
    EXPECT_EQ(again->data, record->data);
    EXPECT_FALSE(second->activityIndicator()->isAnimating());
    EXPECT_FALSE(second->chatPic()->image().isNull());
}

// A cell may be given another record while a fetch is under way. The answer must still fill the
// record it was started for, but must leave the cell alone. The sizes, 300 x 200 against 40 x 30,
// show whose picture is on screen.
TEST_F(PicFileCellTest, ALateFetchDoesNotPaintTheRecordTheRowShowsNow)
{
    const auto image = receivedPicture(pngOf(300, 200, Qt::darkCyan));
    ASSERT_TRUE(image);
    auto first = picRecord(300, 200);
    first->elem = image;
    MyChatPicCell *cell = show(first);
    // The row is reused for an own picture before the fetch answers.
    auto own = picRecord(40, 30, 1, false);
    auto ownElem = std::make_shared<im::ImageElem>();
    ownElem->path = sandbox.writeFile("own/other.png", pngOf(40, 30, Qt::red));
    own->elem = ownElem;
    cell->setContent(own);
    // Waiting on the first record proves that the late answer has come in; checking the cell any
    // earlier would pass without testing anything.
    ASSERT_TRUE(ui::test::runUntil([&] { return !first->data.isEmpty(); }, 30000)) << "the first record is filled";
    EXPECT_EQ(cell->chatPic()->image().qimage().size(), QSize(40, 30)) << "the row keeps the own picture";
    EXPECT_EQ(cell->thumbImage.qimage().size(), QSize(40, 30));
}

// With no thumbnail among the items the row falls back to the original. Its url names a file that
// is not there, so the fetch fails: the spinner stops, an alert comes up and the record stays
// empty, which leaves it free to be loaded again.
TEST_F(PicFileCellTest, OnlyAnOriginalItemIsFetchedWithASpinnerAndAFailureIsPrompted)
{
    auto record = picRecord(50, 50);
    auto image = std::make_shared<im::ImageElem>();
    im::ImageElem::Item original;
    original.type = im::ImageElem::Original;
    original.uuid = "missing-item-1";
    original.url = qEnvironmentVariable("KX_IM_UPLOAD_BASE") + "file_share/missing/none.png";
    image->items << original;
    record->elem = image;
    MyChatPicCell *cell = show(record);
    EXPECT_TRUE(cell->activityIndicator()->isAnimating());
    ASSERT_TRUE(ui::test::runUntil([&] { return prompt("下载图片失败") != nullptr; }, 30000));
    EXPECT_FALSE(cell->activityIndicator()->isAnimating());
    EXPECT_TRUE(record->data.isEmpty());
    EXPECT_EQ(cell->chatPic()->contentMode(), ui::ContentMode::Center) << "the placeholder stays";
}

// A fetch can succeed and still bring nothing. That case has its own alert text and an error in
// the log, apart from those of a failed fetch, and must not count as a loaded picture.
TEST_F(PicFileCellTest, AFetchThatBringsNoBytesSaysThePictureIsEmpty)
{
    // An empty file on the chat server's upload component, named as a picture's thumbnail.
    auto empty = std::make_shared<im::FileElem>();
    empty->path = sandbox.writeFile("out/empty.png", QByteArray());
    const auto received = std::dynamic_pointer_cast<im::FileElem>(deliver(empty));
    ASSERT_TRUE(received);
    ASSERT_FALSE(received->upload.url.isEmpty());
    auto image = std::make_shared<im::ImageElem>();
    im::ImageElem::Item thumb;
    // Copies only the upload part of the item, uuid and url included, from the delivered file. The
    // type is not covered by this and is set on the next line.
    static_cast<im::UploadedItem &>(thumb) = received->upload;
    thumb.type = im::ImageElem::Thumbnail;
    image->items << thumb;
    auto record = picRecord(50, 50);
    record->elem = image;
    // Has to exist before show(), so that it is listening when the fetch ends.
    LogCapture log;
    MyChatPicCell *cell = show(record);
    EXPECT_TRUE(cell->activityIndicator()->isAnimating());
    ASSERT_TRUE(ui::test::runUntil([&] { return prompt("下载的图片是空的") != nullptr; }, 30000));
    EXPECT_TRUE(log.texts(fnd::log::Level::Error).contains("download empty pic"));
    EXPECT_FALSE(cell->activityIndicator()->isAnimating());
    EXPECT_TRUE(record->data.isEmpty());
    EXPECT_EQ(cell->chatPic()->contentMode(), ui::ContentMode::Center) << "the placeholder stays";
}

TEST_F(PicFileCellTest, ATapOnThePictureOpensOneViewerOverTheRowsPicture)
{
    ChatPicViewer::install();
    ui::Window window(&host);
    window.setFrame(ui::Rect(0, 0, 375, 667));
    window.makeKeyAndVisible();
    auto *root = new ui::ViewController();
    window.setRootViewController(root);
    root->view()->setFrame(window.bounds());
    auto *cell = new MyChatPicCell("pic");
    root->view()->addSubview(cell);
    // Set by hand because the records here have only a local file and no item with a url; the
    // viewer's source must hand back exactly this one.
    cell->imageURL = QUrl("http://127.0.0.1:9/full.png");
    // The row shows one picture, then (reused) another: each time the viewer is attached again.
    for (const auto &[colour, name] : {std::pair{Qt::red, "first.png"}, std::pair{Qt::blue, "second.png"}}) {
        auto record = picRecord(60, 40, 1, false);
        auto elem = std::make_shared<im::ImageElem>();
        elem->path = sandbox.writeFile(QString("own/") + name, pngOf(60, 40, colour));
        record->elem = elem;
        cell->setFrame(ui::Rect(0, 0, 375, MyChatPicCell::heightForModel(*record)));
        cell->setContent(record);
        cell->layoutIfNeeded();
    }
    // The cell was filled twice, so a viewer attached on top of the previous one would leave two
    // recognizers here, and one tap would open two viewers.
    ASSERT_EQ(cell->chatPic()->gestureRecognizers().size(), 1u) << "one viewer tap, whatever the row showed";
    ui::test::tap(cell->chatPic());
    ASSERT_TRUE(ui::test::runUntil([&] { return !root->childViewControllers().empty(); }, 30000));
    ASSERT_EQ(root->childViewControllers().size(), 1u);
    auto *viewer = dynamic_cast<ZKFacebookImageViewer *>(root->childViewControllers().front());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->initialIndex(), 0);
    ZKFacebookImageViewerDatasource *source = viewer->imageDatasource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->numberImagesForImageViewer(*viewer), 1);
    EXPECT_EQ(source->imageURLAtIndex(0, *viewer), QUrl("http://127.0.0.1:9/full.png"));
    // Both pictures are a single flat colour, so one pixel is enough to tell the second from the
    // first.
    EXPECT_EQ(source->imageDefaultAtIndex(0, *viewer).qimage().pixelColor(5, 5), QColor(Qt::blue))
        << "the picture the row shows now";
    // Lets go of the controller, and the viewer under it, while the window is still alive.
    window.setRootViewController(nullptr);
    // The attacher belongs to the class and not to this cell, so it would outlast the test if it
    // were not emptied here.
    MyChatPicCell::setViewerAttacher({});
}

// The uuid comes with the message and becomes part of a file name, so cacheFileFor() answers with
// an empty name for one that holds path separators or is too long (65 characters here). Letters,
// digits and a hyphen pass, as in "Ab-9".
TEST_F(PicFileCellTest, AUuidThatCouldLeaveTheCacheFolderNamesNoFile)
{
    for (const QString &uuid : {QString("../../escape"), QString("a/b"), QString(""), QString("x").repeated(65)})
        EXPECT_TRUE(MyChatPicCell::cacheFileFor(uuid).isEmpty()) << uuid.toStdString();
    EXPECT_EQ(MyChatPicCell::cacheFileFor("Ab-9"), KXCommons::getLibraryCachesPath() + "/SandBoxphotoimage_Ab-9");

    auto record = picRecord(50, 50);
    auto image = std::make_shared<im::ImageElem>();
    im::ImageElem::Item item;
    item.type = im::ImageElem::Thumbnail;
    item.uuid = "../../escape";
    item.url = qEnvironmentVariable("KX_IM_UPLOAD_BASE") + "file_share/x/escape.png";
    image->items << item;
    record->elem = image;
    MyChatPicCell *cell = show(record);
    // A fetch turns the spinner on before show() returns, as the tests above rely on, so a still
    // spinner here means none was started.
    EXPECT_FALSE(cell->activityIndicator()->isAnimating()) << "nothing fetched";
    EXPECT_FALSE(QFileInfo::exists(KXCommons::getLibraryCachesPath() + "/../../escape"));
}

// Unlike a picture's, this bubble has one size whatever the file is, so the row height depends
// only on whether the group shift applies: 74, or 74 + 19 = 93 for an incoming group row.
TEST_F(PicFileCellTest, AFileRowShowsTheIconAndTheNameInAFixedBubble)
{
    struct Case {
        qint64 chatType;
        bool in;
        double row;
    };
    for (const Case &c : {Case{1, true, 74}, Case{2, true, 93}, Case{2, false, 74}}) {
        SCOPED_TRACE(c.row);
        auto record = std::make_shared<MyMsgFileModel>();
        record->chatType = c.chatType;
        record->inMsg = c.in;
        record->status = 2;
        record->fileName = "report.pdf";
        record->filesize = 12345;
        EXPECT_DOUBLE_EQ(MyChatFileCell::heightForModel(*record), c.row);
        auto *cell = new MyChatFileCell("file");
        cell->setFrame(ui::Rect(0, 0, 375, c.row));
        cell->setContent(record);
        page->addSubview(cell);
        cell->layoutIfNeeded();
        const ui::Rect b = cell->bubble->frame();
        EXPECT_EQ(b.size, ui::Size(43, 38));
        EXPECT_EQ(cell->filenameLable()->text(), "report.pdf") << "the name only";
        EXPECT_DOUBLE_EQ(cell->filenameLable()->frame().y(), b.maxY());
        const ui::Rect icon = cell->fileImg()->frame();
        EXPECT_DOUBLE_EQ(icon.y() - b.y(), 9);
        // The icon is measured from the bubble's inner side when incoming (11) and from its inner
        // side again when own (7). The name below is measured from the opposite, outer side, 8 in
        // both cases.
        EXPECT_DOUBLE_EQ(c.in ? b.maxX() - icon.maxX() : icon.x() - b.x(), c.in ? 11 : 7);
        EXPECT_DOUBLE_EQ(c.in ? cell->filenameLable()->frame().x() - b.x() : b.maxX() - cell->filenameLable()->frame().maxX(),
                         8);
        cell->removeFromSuperview();
        delete cell;
    }
}

} // namespace
