#pragma once

#include "ui/Geometry.h"

#include <QString>

class VZFeedDetailData;
class VZFeedDetailDataComments;
class VZHotCommentRecord;
class VZPostListData;
class VZFeedTitleRecord;
class VZShortPostRecord;

namespace ui {
class RichTextView;
}

// Turns comment records into the HTML the rich-text cells show, with emoji
// codes as inline pictures and the theme's colours written in, renders it
// and stores the rich text and its size on the record.
class VZFeedHtmlParse {
public:
    // A sub-comment shown as a row of its own, at the reply width, measured
    // in the shared view.
    static void VZFeedDetailDataCommentsParse(VZFeedDetailDataComments &comment);
    // A news hot comment with the comment it answers quoted below it.
    static void VZHotCommentDataParse(VZHotCommentRecord &record);
    // A whole floor: its text, the bundle's template, the picture grid's
    // place, the divider, the shown sub-comments and the "more" line,
    // measured in the shared view at W - 55. The records are left as they are.
    static void VZFeedDetailDataParse(VZFeedDetailData &floor);
    // One of the user's replies, its text alone, at W - 60.
    static void VZPostListDataParse(VZPostListData &reply);
    // A post row's title line with its pinned and essence marks, at 0.928 W.
    static void VZFeedListDataParse(VZFeedTitleRecord &record);
    // A short post's text with its topics as links, at W - 24 and at most
    // four lines, measured in the shared view set to the post's frame.
    static void NewFeedListData(VZShortPostRecord &record);

    // The HTML each of the above renders.
    static QString commentHtml(const VZFeedDetailDataComments &comment);
    static QString hotCommentHtml(const VZHotCommentRecord &record);
    static QString floorHtml(const VZFeedDetailData &floor);
    static QString postListHtml(const VZPostListData &reply);
    static QString feedListTitleHtml(const VZFeedTitleRecord &record);
    static QString shortPostHtml(const VZShortPostRecord &record);

    // The view every builder but the user's replies' measures in: made by
    // the first of them with its own frame, then kept with its frame (the
    // short-post builder sets its own); null before any ran.
    static ui::RichTextView *measuringView();

    // W - 55 for the current user's own reply while their privilege is "0",
    // and for every reply while it is "1"; W - 65 otherwise.
    static double commentWidth(const VZFeedDetailDataComments &comment);
    // Pictures in a hot comment are scaled down to this width, any height.
    static ui::Size hotCommentLargestPictureSize();
    // The height of one row of a floor's picture grid: 0.250667 W.
    static double floorPictureSide();
    // Whether a floor ends with the "more" line.
    static bool floorShowsMore(const VZFeedDetailData &floor);

    // The name of the floor's document template in the bundle.
    static inline const QString FloorTemplateName = QStringLiteral("feedCommentTemplete");
};
