#pragma once

#include "ui/Geometry.h"

#include <QString>

class VZFeedDetailData;
class VZFeedDetailDataComments;
class VZHotCommentRecord;
class VZPostListData;

// Turns comment records into the HTML the rich-text cells show, with emoji
// codes as inline pictures and the theme's colours written in, renders it
// and stores the rich text and its size on the record.
class VZFeedHtmlParse {
public:
    // A reply under a floor, at the reply width.
    static void VZFeedDetailDataCommentsParse(VZFeedDetailDataComments &comment);
    // A news hot comment with the comment it answers quoted below it.
    static void VZHotCommentDataParse(VZHotCommentRecord &record);
    // A whole floor: its text, the picture grid's place, the divider, the
    // shown sub-comments and the "more" line, at the width W - 55.
    static void VZFeedDetailDataParse(VZFeedDetailData &floor);
    // One of the user's replies, its text alone, at W - 60.
    static void VZPostListDataParse(VZPostListData &reply);

    // The HTML each of the above renders.
    static QString commentHtml(const VZFeedDetailDataComments &comment);
    static QString hotCommentHtml(const VZHotCommentRecord &record);
    static QString floorHtml(const VZFeedDetailData &floor);
    static QString postListHtml(const VZPostListData &reply);

    // W - 55 for the current user's own reply while their privilege is "0",
    // and for every reply while it is "1"; W - 65 otherwise.
    static double commentWidth(const VZFeedDetailDataComments &comment);
    // Pictures in a hot comment are scaled down to this width, any height.
    static ui::Size hotCommentLargestPictureSize();
    // The side of a picture of a floor's grid: W x 94 / 375.
    static double floorPictureSide();
    // Whether a floor ends with the "more" line.
    static bool floorShowsMore(const VZFeedDetailData &floor);

    // The name of the floor's document template in the bundle.
    static inline const QString FloorTemplateName = QStringLiteral("feedCommentTemplete");
};
