/*
 * Builds the floor data, the cell and the recording delegate that the floor cell tests share. A
 * test describes a floor with a FloorCellShape, floorCellFloor turns that into parsed data with
 * its rich text ready, and show puts the floor in a cell on the window and lays it out. What the
 * cell then tells its delegate lands in one list in order of arrival, which a test clears between
 * gestures and reads back.
 */
#pragma once

// A floor cell on the application delegate's window (where the alert goes),
// showing floors made by the post HTML builder, and a delegate that answers
// every message and writes down what it was told.

#include "../widgets/DelegateWindowFixture.h"

#include "comment/VZFeedCommentCell.h"
#include "comment/VZFeedCommentCellDelegate.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "ui/Geometry.h"
#include "ui/Screen.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <any>
#include <memory>
#include <utility>
#include <vector>

struct FloorCellCall {
    FloorCellCall(QString what, QString text = {}, std::shared_ptr<VZFeedDetailDataComments> comment = {},
                  ui::Point point = {}, int longPressIndex = VZFeedDetailData::NoLongPress)
        : what(std::move(what)), text(std::move(text)), comment(std::move(comment)), point(point),
          longPressIndex(longPressIndex)
    {
    }

    QString what; // "more", "user", "callBack", "delete", "longPress", "reply"
    QString text; // the user id, the delete tag
    std::shared_ptr<VZFeedDetailDataComments> comment;
    ui::Point point;
    // Stays at NoLongPress for calls other than a long press, so a stray value here shows up in a
    // comparison.
    int longPressIndex;
};

class FloorCellRecorder : public VZFeedCommentCellDelegate,
                          public VZFeedCommentCellMoreFunc,
                          public VZFeedCommentCellUserFunc,
                          public VZFeedCommentCellCallBack,
                          public VZFeedCommentCellContentDeleFunc,
                          public VZFeedCommentCellContentLongPress,
                          public VZFeedCommentCellReplySecondAnswer {
public:
    void moreFunc(const std::shared_ptr<VZFeedDetailData> &, VZFeedCommentCell *) override { calls.push_back({"more"}); }
    void userFunc(const QString &userId) override { calls.push_back({"user", userId}); }
    void callBack(const std::shared_ptr<VZFeedDetailDataComments> &comment, const std::shared_ptr<VZFeedDetailData> &) override
    {
        calls.push_back({"callBack", {}, comment});
    }
    void contentDeleFunc(const QString &tag, const std::shared_ptr<VZFeedDetailData> &floor,
                         const std::shared_ptr<VZFeedDetailDataComments> &details) override
    {
        calls.push_back({"delete", tag, details});
        deletedFloor = floor;
    }
    void contentLongPress(const std::shared_ptr<VZFeedDetailData> &floor,
                          const std::shared_ptr<VZFeedDetailDataComments> &comment, VZFeedCommentCell *,
                          ui::Point point) override
    {
        // Copies the floor's index at the moment of the call, so a test can tell that the cell set
        // it before reporting. The floor must not be null here.
        calls.push_back({"longPress", {}, comment, point, floor->longPressIndex});
    }
    void replySecondAnswer(const std::shared_ptr<VZFeedDetailData> &) override { calls.push_back({"reply"}); }

    std::vector<FloorCellCall> calls;
    // Clearing calls does not reset this: it holds the floor of the latest deletion.
    std::shared_ptr<VZFeedDetailData> deletedFloor;
};

// Filled with designated initialisers, which C++ accepts only in declaration order, so moving a
// field breaks the tests that name it.
struct FloorCellShape {
    QString content = QStringLiteral("楼主的话[微笑]");
    int pictures = 0;
    int shown = 0;
    QString count = QStringLiteral("0");
    QString expanded = QStringLiteral("0");
    QString name = QStringLiteral("甲乙");
    QString isLz = QStringLiteral("0");
    QString imageCount; // empty: the number of pictures
};

inline std::shared_ptr<VZFeedDetailData> floorCellFloor(const FloorCellShape &shape)
{
    QVariantList images, comments;
    for (int i = 0; i < shape.pictures; ++i)
        images << QVariantMap{{"url", QString("http://127.0.0.1:9/p%1.png").arg(i)},
                              {"small_url", QString("http://127.0.0.1:9/s%1.png").arg(i)}};
    // shown and count are independent: shown = 4 with count "30" makes four records in a floor
    // that claims thirty. Record i belongs to user 100 + i, so the first name link reports "100".
    for (int i = 0; i < shape.shown; ++i)
        comments << QVariantMap{{"id", QString::number(i)},        {"user_id", QString::number(100 + i)},
                                {"user_name", QString("人%1").arg(i)}, {"to_user_id", "0"},
                                {"content", QString("第%1条回复的内容").arg(i)}};
    auto floor = VZFeedDetailData::createWithDictionary(QVariantMap{
        {"id", "1"},
        {"user_id", "7"},
        {"user_name", shape.name},
        {"is_lz", shape.isLz},
        {"publish_time", "1500000000"},
        {"content", shape.content},
        {"images", images},
        {"image_count", shape.imageCount.isNull() ? QString::number(shape.pictures) : shape.imageCount},
        {"comments", comments},
        {"comment_count", shape.count}});
    // Local state: a parsed floor starts collapsed, the screen expands it.
    floor->isexPand = shape.expanded;
    // Times hidden, so pictures do not follow the clock.
    floor->hasTime = "0";
    // Runs last, once the expanded and time flags are set, so the text is built from the final
    // state.
    floor->htmlParse();
    return floor;
}

class FloorCellFixture : public DelegateWindowFixture {
protected:
    // Without a cell it makes one and sets the recorder as its delegate; with one it reuses it, as
    // a table does with rows, and leaves its delegate alone.
    VZFeedCommentCell *show(const std::shared_ptr<VZFeedDetailData> &floor, VZFeedCommentCell *cell = nullptr)
    {
        if (!cell) {
            cell = new VZFeedCommentCell(ui::TableViewCellStyle::Default, "VZFeedCommentCell");
            cell->setDelegate(&recorder);
            window->addSubview(cell);
        }
        cell->setFrame(ui::Rect(0, 0, width(), VZFeedCommentCell::cellHeight(*floor)));
        // std::any matches types exactly, so it must hold this very kind of shared pointer.
        cell->setData(std::any(floor));
        window->layoutIfNeeded();
        return cell;
    }
    static double width() { return ui::Screen::bounds().size.width; }
    // The edge of a picture in the grid: 94 on a screen 375 wide, 188 on one 750 wide.
    static double side() { return width() * 94 / 375; }

    FloorCellRecorder recorder;
};
