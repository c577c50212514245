/*
 * Turns community records into HTML with the theme's colours and emoji pictures, reads that into
 * rich text, measures it and stores text and size back in the record. Most builders go through one
 * shared view: feedSharedView has to run before feedMeasure or feedMeasureText, which use the view
 * without creating it. VZPostListDataParse lays its text out on its own instead. Floors and hot
 * comments remember the HTML and width they were rendered from and return early when both are
 * unchanged. Square posts first try ShortPostRichText and fall back to their markup.
 */
#include "post/model/VZFeedHtmlParse.h"

#include "post/model/ShortPostRichText.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZHotCommentRecord.h"
#include "post/model/VZFeedTitleRecord.h"
#include "post/model/VZPostListData.h"
#include "post/model/VZShortPostRecord.h"

#include "account/KXUser.h"
#include "comment/model/KXEmoji.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxdate.h"

#include "foundation/Bundle.h"
#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"
#include "ui/Screen.h"

#include <QFile>
#include <QMutex>

#include <limits>
#include <memory>
#include <optional>

namespace {

// Gives the colour without its "#"; the templates write the "#" themselves.
QString feedHtmlColor(const QString &key) { return KXAppEngine::stringForColorKey(key); }

double feedScreenWidth() { return ui::Screen::bounds().size.width; }

// "%@" in order, as the templates are written.
QString feedFill(QString format, const QStringList &values)
{
    // Values are copied to a separate output and never scanned, so a "%@" typed by a user stays as
    // typed. Surplus values are dropped and surplus placeholders stay: "a%@b%@" with the one value
    // "x" gives "axb%@".
    QString out;
    // An upper bound, since the placeholders are counted too, so the appends below need no further
    // allocation.
    qsizetype size = format.size();
    for (const QString &value : values)
        size += value.size();
    out.reserve(size);
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = format.indexOf(QLatin1String("%@"), from);
        if (at < 0)
            break;
        out += QStringView(format).mid(from, at - from);
        out += value;
        from = at + 2;
    }
    out += QStringView(format).mid(from);
    return out;
}

// Only the exact text "0" hides the time; an unset hasTime shows it. A publish_time that is no
// number counts as 0.
QString feedReplyTime(const VZFeedDetailDataComments &comment)
{
    if (comment.hasTime == QLatin1String("0"))
        return {};
    return kxdate::formatteStringSince1970(comment.publish_time.toDouble());
}

// An emoji code like those in user texts: it becomes a picture only once replaceEmojiToHtml has
// run over it.
const QString kFeedPosterMark = QStringLiteral(" [动态-楼主]");
// Filled by QString::arg (attributes, width, height), not by feedFill, hence the numbered
// placeholders.
const QString kFeedObject = QStringLiteral("<object style=\"display:inline;\" %1 width=%2 height=%3></object>");
const QString kFeedGreyParameter = QStringLiteral("someColorParameter=\"#424242\"");
// Also closes the paragraph that feedReplyParagraph and feedFloorReplyLine leave open, so it has
// to be appended even when the time is empty.
const QString kFeedTimeSpan = QStringLiteral("<span style=\"color:#%@;font-size:12px;\">    %@</span></p>");
// The floor's picture grid is this share of the screen's width high per row.
constexpr double kFeedPictureRowShare = 0.25066666666666665;
// A fourth picture starts the second row.
constexpr int kFeedPicturesOnOneRow = 3;
constexpr double kFeedPictureRowGap = 5;
// A floor shows this many sub-comments before "more"; expanded it loads up to 14 more.
constexpr int kFeedCollapsedReplies = 5;
constexpr int kFeedExpandedReplies = 14;

// Puts the thread starter's mark after the name that ends `run` (the
// name's link style marker, the quote, ">" and the name): the marker keeps
// the run unique, and the first match is the link's, before any content.
void feedMarkPoster(QString &html, const QString &marker, const QString &name)
{
    // For the marker "userA" and the name "Ann" this looks for userA">Ann and puts the mark
    // straight after it, still inside the link. Without a match the HTML stays as it is.
    const QString run = marker + QStringLiteral("\">") + name;
    const qsizetype at = html.indexOf(run);
    if (at >= 0)
        html.replace(at, run.size(), KXEmoji::replaceEmojiToHtml(run + kFeedPosterMark));
}

// No target at all is taken as answering the floor, not as a reply to no one.
bool feedAnswersFloor(const VZFeedDetailDataComments &comment)
{
    return comment.to_user_id.isEmpty() || comment.to_user_id == QLatin1String("0");
}

// The style is written directly before the closing quote, so a marker such as "userA" has to be
// its last word for feedMarkPoster to find it.
QString feedLink(const QString &id, const QString &style, const QString &name)
{
    return feedFill(QStringLiteral("<a href=\"%@\" style=\"%@\">%@</a>"), {id, style, name});
}

// A sub-comment shown as a row of its own, with the server's text as it is.
QString feedReplyParagraph(const VZFeedDetailDataComments &comment, const QString &time)
{
    // Builds author, optional reply target, text and time in that order. Emoji codes in the names
    // and the text are left for commentHtml, which converts the finished markup in one go.
    const QString t5 = feedHtmlColor("T5");
    const QString author = feedLink(comment.user_id, "color:#" + t5 + ";text-decoration:none;userA", comment.user_name);
    const bool single = feedAnswersFloor(comment);
    QString html = single ? feedFill(QStringLiteral("<p style=\"color:#%@; line-height:1.5;font-size:13px;padding:0;"
                                                    "margin:0 0 10 0;font-family:Helvetica Neue;\">"),
                                     {feedHtmlColor("T6")})
                          : feedFill(QStringLiteral("<p style=\"color:#%@; line-height:1.5;font-size:13px;padding:0;"
                                                    "margin:0 0 10 0;font-family: 'Helvetica Neue';\">"),
                                     {feedHtmlColor("T6")});
    html += author;
    if (!single) {
        html += QStringLiteral(" 回复 ");
        html += feedLink(comment.to_user_id, "color:#" + t5 + ";text-decoration:none;userB", comment.to_user_name);
    }
    // The text is added before the names are marked; the search still hits the name's link,
    // because that stands earlier in the markup.
    html += QStringLiteral(" ：") + comment.content + feedFill(kFeedTimeSpan, {feedHtmlColor("T2"), time});
    // One mark at most: the author's wins.
    if (comment.is_lz == QLatin1String("1"))
        feedMarkPoster(html, QStringLiteral("userA"), comment.user_name);
    else if (!single && comment.to_user_is_lz == QLatin1String("1"))
        feedMarkPoster(html, QStringLiteral("userB"), comment.to_user_name);
    return html;
}

// Returns one style declaration without a semicolon; the templates add it after the placeholder.
QString feedBackground(bool pressed)
{
    return pressed ? QStringLiteral("background-color:#") + feedHtmlColor("B8")
                   : QStringLiteral("background-color:transparent");
}

// A sub-comment as a line of its floor. `content` is its text with the
// emoji already pictures; the record itself keeps what it had, so that
// rendering again gives the same text.
QString feedFloorReplyLine(const VZFeedDetailDataComments &comment, const QString &content, bool pressed,
                           const QString &time)
{
    // Differs from feedReplyParagraph in its text colour, the background for a long press and the
    // rule for marks. The caller passes the text already converted, so only the marks are
    // converted here, together with the name they follow.
    const QString t5 = feedHtmlColor("T5");
    const bool single = feedAnswersFloor(comment);
    QString html = feedFill(single ? QStringLiteral("<p style=\"color:#%@;%@; line-height:1.5;font-size:13px;padding:0;"
                                                    "margin:0 0 10 0;font-family:Helvetica Neue;\">")
                                   : QStringLiteral("<p style=\"color:#%@;%@; line-height:1.5;font-size:13px;padding:0;"
                                                    "margin:0 0 10 0;font-family: 'Helvetica Neue';\">"),
                            {feedHtmlColor("T3"), feedBackground(pressed)});
    html += feedLink(comment.user_id, "color:#" + t5 + ";font-size:13px;text-decoration:none;userA", comment.user_name);
    if (!single) {
        html += QStringLiteral(" 回复 ");
        html += feedLink(comment.to_user_id, "color:#" + t5 + ";text-decoration:none;userB", comment.to_user_name);
    }
    html += QStringLiteral(" ：") + content + feedFill(kFeedTimeSpan, {feedHtmlColor("T2"), time});
    // Both names may carry the mark inside a floor.
    if (comment.is_lz == QLatin1String("1"))
        feedMarkPoster(html, QStringLiteral("userA"), comment.user_name);
    if (!single && comment.to_user_is_lz == QLatin1String("1"))
        feedMarkPoster(html, QStringLiteral("userB"), comment.to_user_name);
    return html;
}

QString feedFloorTemplate()
{
    // Read once per bundle: every floor shown asks for it. A bundle without
    // it shows floors without it.
    static QMutex guard;
    // The text belongs to the path in readFrom; a different resource path makes the next call read
    // again.
    static QString readFrom, text;
    const QString path = fnd::Bundle::resource(VZFeedHtmlParse::FloorTemplateName + ".html");
    // Held until the return value has been made, so no other thread can replace the text while it
    // is being copied.
    const QMutexLocker lock(&guard);
    if (path != readFrom) {
        // A file that cannot be opened is remembered as empty text under its path, so it is not
        // tried again until the path changes.
        QFile file(path);
        text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        readFrom = path;
    }
    return text;
}

// Reserves the room for the picture grid with a single object. On a screen 375 wide a row is 94
// high, so up to three pictures take 94 and four or more take 2 * 94 + 5 = 193. Without text above
// it the paragraph gets 3px of padding.
QString feedPicturesParagraph(qsizetype pictures, bool hasText)
{
    double h = kFeedPictureRowShare * feedScreenWidth();
    if (pictures > kFeedPicturesOnOneRow)
        h = 2 * h + kFeedPictureRowGap;
    return QStringLiteral("<p style=\"%1\">").arg(hasText ? "padding-top:0px;margin:0" : "padding-top:3px;margin:0")
           + kFeedObject.arg(kFeedGreyParameter + " type=\"imageView\"", "45", QString::number(h, 'f', 6))
           + QStringLiteral("</p>");
}

QString feedMoreObject()
{
    return kFeedObject.arg("tag=\"778\" someColorParameter=\"#A6A6A6\" origin=\"0\" count=\"0\" imgname=\"image1\" "
                           "type=\"moreInfomation\"",
                           "300", "1");
}

// Only feedRender fills the layout; results of feedMeasure and feedMeasureText leave it empty, and
// feedMeasuredLayout supplies it where a cell needs one.
struct FeedRendered {
    ui::RichText text;
    ui::RichTextLayout layout;
    ui::Size size;
};

// The rich text of the HTML and the size a view of `width` with no line
// limit needs for it.
FeedRendered feedRender(const QString &html, double width, double largestPictureWidth = 0, const QString &font = {})
{
    // Lays the text out directly, so it neither needs the shared view nor changes what that view
    // holds. A picture width of 0 keeps the reader's default limit, and the height limit is left
    // at its default in either case.
    ui::HtmlRichTextOptions options;
    options.defaultFontFamily = font;
    if (largestPictureWidth > 0)
        options.maximumImageSize.width = largestPictureWidth;
    FeedRendered out;
    out.text = ui::HtmlRichTextReader::read(html, options);
    out.layout = ui::RichTextLayout(out.text, width);
    out.size = out.layout.size();
    return out;
}

// Empty until feedSharedView makes the view. Access is not locked, unlike the floor template, so
// builders that measure must not run at the same time.
std::unique_ptr<ui::RichTextView> &feedMeasuringView()
{
    static std::unique_ptr<ui::RichTextView> view;
    return view;
}

// The shared view, made with `frame` when none exists yet; an existing one
// keeps its frame.
ui::RichTextView &feedSharedView(const ui::Rect &frame)
{
    // The builder that runs first therefore fixes the width for those after it, until
    // NewFeedListData sets its own frame. That is why feedMeasuredLayout checks the width before
    // using the view's layout.
    if (!feedMeasuringView())
        feedMeasuringView() = std::make_unique<ui::RichTextView>(frame);
    return *feedMeasuringView();
}

// The common end of every builder: the text with pictures capped at
// `largest`, measured in the shared view under `lines` (0: no limit), never
// wider than `width`.
FeedRendered feedMeasureText(ui::RichText text, double width, int lines)
{
    FeedRendered out;
    out.text = std::move(text);
    // Needs an earlier feedSharedView call; the pointer is null before the first one.
    ui::RichTextView &view = *feedMeasuringView();
    if (view.numberOfLines() != lines) {
        // The previous builder's text is dropped first, so that the new
        // limit does not lay it out once more for nothing.
        view.setRichText(ui::RichText());
        view.setNumberOfLines(lines);
    }
    view.setRichText(out.text);
    // The text stays in the view after measuring, and feedMeasuredLayout relies on that.
    out.size = view.suggestedSizeForWidth(width);
    out.size.width = std::min(out.size.width, width);
    return out;
}

// The picture limit and the measuring width are separate: list titles cap pictures well below the
// width their text may take.
FeedRendered feedMeasure(const QString &html, ui::Size largest, double width, int lines)
{
    ui::HtmlRichTextOptions options;
    options.maximumImageSize = largest;
    return feedMeasureText(ui::HtmlRichTextReader::read(html, options), width, lines);
}

// The text just measured laid out at `width` for the cell that shows it:
// the shared view's own layout when the view was made at that width.
ui::RichTextLayout feedMeasuredLayout(const ui::RichText &text, double width)
{
    // Call it before anything else is measured, because the view holds only the latest text. The
    // result is a copy, so it outlives the view's next text.
    const ui::RichTextLayout &shown = feedMeasuringView()->layoutFrame();
    // The widths have to be equal and the view without a line limit; otherwise the layout would
    // break lines differently or cut the text, so a new one is made.
    return shown.width() == width && shown.maximumLines() == 0 ? shown : ui::RichTextLayout(text, width);
}

// Missing values and "0" count as not marked; other texts count as marked, not just "1".
bool feedMarked(const QString &value) { return !KXCommons::judgeNil(value) && value != QLatin1String("0"); }

} // namespace

// A viewer with privilege "1" gets the wide column for every comment, one with privilege "0" only
// for their own. On a screen 375 wide that is 320 instead of 310. With nobody signed in the
// privilege is empty and the narrow width applies.
double VZFeedHtmlParse::commentWidth(const VZFeedDetailDataComments &comment)
{
    const auto me = KXUser::me();
    const QString privilege = me ? me->privilege : QString();
    // An empty user id is ruled out first, so a viewer and a comment that both lack one do not
    // match.
    const bool own = me && !me->user_id.isEmpty() && me->user_id == comment.user_id;
    const bool wide = (own && privilege == QLatin1String("0")) || privilege == QLatin1String("1");
    return feedScreenWidth() - (wide ? 55 : 65);
}

ui::Size VZFeedHtmlParse::hotCommentLargestPictureSize()
{
    // At a screen width of 375 this is 375 - 30 - 30 - 10 = 305. VZHotCommentDataParse uses only
    // this width, for both pictures and text, and passes an unlimited height of its own.
    const double w = feedScreenWidth();
    return {w - 2 * 0.04 * w - 30 - w * 0.02666666666666667, 0};
}

// The same share as a row in feedPicturesParagraph, so a picture's side matches the row height
// reserved for it; change both together.
double VZFeedHtmlParse::floorPictureSide() { return kFeedPictureRowShare * feedScreenWidth(); }

bool VZFeedHtmlParse::floorShowsMore(const VZFeedDetailData &floor)
{
    // Text that is empty or no number counts as 0 and so shows no "more".
    const int count = floor.comment_count.toInt();
    if (count < kFeedCollapsedReplies)
        return false;
    if (floor.isexPand == QLatin1String("0"))
        return true;
    // Once expanded, "more" needs sub-comments not yet loaded and a total above 14. With 20 in
    // total and 19 loaded it shows; with 14 in total it does not, however few are loaded.
    return count > int(floor.comments.size()) && count - kFeedExpandedReplies >= 1;
}

QString VZFeedHtmlParse::commentHtml(const VZFeedDetailDataComments &comment)
{
    // The emoji conversion below runs over the whole markup, so codes in user names become
    // pictures as well.
    const QString html = QStringLiteral("<div style=\"padding:0px 10px 3px 0px;margin: 5px 0px 0px 5px;position:relative;\">")
                         + feedReplyParagraph(comment, feedReplyTime(comment)) + QStringLiteral("</div>");
    return KXEmoji::replaceEmojiToHtml(html);
}

// Builds the comment and, when it answers another one, a tinted box quoting that one. The long
// press state of each is part of the markup, so pressing or releasing changes the HTML and makes
// VZHotCommentDataParse render again.
QString VZFeedHtmlParse::hotCommentHtml(const VZHotCommentRecord &record)
{
    const QString t6 = feedHtmlColor("T6");
    const auto background = [](bool pressed) { return pressed ? feedHtmlColor("B8") : QStringLiteral("transparent"); };
    QString html = feedFill(QStringLiteral("<body style =\"padding:0 0 0 0;font-family: 'Helvetica Neue';font-size:16px;"
                                           "color:#%@;line-height:1.5;\"><p style=\"background-color:#%@;padding:0px;"
                                           "margin:0px;\">%@</p>"),
                            {t6, background(record.hotCommentIsLongPress()),
                             KXEmoji::replaceEmojiToHtml(record.hotCommentContent())});
    const auto parent = record.hotCommentParent();
    // A parent without an id counts as no parent, and the box is left out.
    if (parent && !parent->id.isEmpty()) {
        const QColor box = KXAppEngine::colorForColorKey("B5");
        // rgba() takes the colours from 0 to 255 but the alpha from 0 to 1, so only the first
        // three are scaled: a red of 0.5 is written as 127.5.
        html += QString::asprintf("<div style=\"background:rgba(%f,%f,%f,%f); padding:10px;margin:0px;position:relative;\">",
                                  box.redF() * 255, box.greenF() * 255, box.blueF() * 255, box.alphaF());
        // The status decides only about the name line with its two marks; the quoted text below is
        // written for any status.
        if (parent->status == QLatin1String("1")) {
            static const QString mark = QStringLiteral(
                "<object style=\"display:inline;\" tag=\"778\" someColorParameter=\"#A6A6A6\" origin=\"0\" count=\"0\" "
                "imgname=\"%1\" type=\"%2\" width=%3 height=12></object>");
            // The link's address is a fixed text, so a tap on this name does not carry the user's
            // id.
            const QString name = feedFill(QStringLiteral("<a href=\"123\" style=\"color:#%@;font-size:13px;"
                                                         "text-decoration:none;\">%@</a>"),
                                          {feedHtmlColor("T5"), parent->user_name + QStringLiteral("：")});
            html += feedFill(QStringLiteral("<p style=\"color:#%@; line-height:1.5;font-size:13px;padding:0;"
                                            "margin:0 0 0 0;font-family:Helvetica Neue;\">%@%@%@</p>"),
                             {t6, mark.arg("image1", "firstColon", "22"), name, mark.arg("image2", "lastColon", "12")});
        }
        html += feedFill(QStringLiteral("<p style=\"color:#%@;background-color:#%@;line-height:1.5;font-size:13px;"
                                        "padding:0;margin:0 0 10 22;font-family:Helvetica Neue;\">%@</p>"),
                         {t6, background(parent->isLongPress), KXEmoji::replaceEmojiToHtml(parent->content)});
        html += QStringLiteral("</div>");
    }
    return html + QStringLiteral("</body>");
}

// Writes the floor from top to bottom: text, bundled template, pictures, like object,
// sub-comments, "more". It changes nothing in the floor, so equal state gives equal HTML, which
// the comparison in VZFeedDetailDataParse depends on.
QString VZFeedHtmlParse::floorHtml(const VZFeedDetailData &floor)
{
    // The floor's text and each sub-comment are converted separately, so the limit on converted
    // codes applies to each text rather than to the floor as a whole.
    const QString content = KXEmoji::replaceEmojiToHtml(floor.content);
    const qsizetype pictures = floor.images.size();
    const auto shown = floor.comments.records();
    QString html = feedFill(QStringLiteral("<body style=\"padding:0px 10px 0px 0px;font-family: 'Helvetica Neue';"
                                           "font-size:15px;color:#%@;line-height:1.5;\">"),
                            {feedHtmlColor("T3")});
    if (!content.isEmpty()) {
        const QString pad = pictures > 0 || shown.empty() ? QStringLiteral("padding:0px 0px 0px 0px;margin:0px;")
                                                          : QStringLiteral("padding:0px;margin:0px;");
        html += QStringLiteral("<p style=\"%1;%2\">%3</p>")
                    .arg(feedBackground(floor.longPressIndex == VZFeedDetailData::FloorLongPress), pad, content);
    }
    html += feedFloorTemplate();
    if (pictures > 0)
        html += feedPicturesParagraph(pictures, !content.isEmpty());
    // A floor without sub-comments ends here, with neither the like object nor the reply block.
    if (shown.empty())
        return html + QStringLiteral("</body>");
    html += QStringLiteral("<p style=\"text-align: right;padding-top:-10px;margin:0\">")
            + kFeedObject.arg(kFeedGreyParameter + " type=\"good\"", "45", "15") + QStringLiteral("</p>");
    html += QStringLiteral("<div style=\"padding:0px 0px 0px 0px;margin:0px 10px 0px 0px;position:relative;\">");
    // Parsing leaves the floor's hasTime unset, so times show until a screen sets "0". The
    // sub-comments' own hasTime plays no part here.
    const bool timed = floor.hasTime != QLatin1String("0");
    for (size_t i = 0; i < shown.size(); ++i) {
        const VZFeedDetailDataComments &reply = *shown[i];
        // Inside a floor the floor decides whether times show; they count from creation.
        const QString time = timed ? kxdate::formatteStringSince1970(double(reply.create_time.toLongLong())) : QString();
        // The index counts the shown sub-comments from 0, so the negative values for the floor and
        // for no press match none of them.
        html += feedFloorReplyLine(reply, KXEmoji::replaceEmojiToHtml(reply.content),
                                   floor.longPressIndex == int(i), time);
    }
    // Stays inside the sub-comments' block, after the last of them.
    if (floorShowsMore(floor))
        html += feedMoreObject();
    return html + QStringLiteral("</div></body>");
}

void VZFeedHtmlParse::VZFeedDetailDataCommentsParse(VZFeedDetailDataComments &comment)
{
    // Depends on who is signed in, so a comment has to be rendered again after the viewer changes.
    // Nothing is remembered here: each call reads and measures afresh.
    const double width = commentWidth(comment);
    feedSharedView(ui::Rect(0, 0, width, 10));
    // The unlimited height means pictures are limited by width alone.
    const auto rendered = feedMeasure(commentHtml(comment), {width, std::numeric_limits<double>::max()}, width, 0);
    comment.attString = rendered.text;
    comment.contentSize = rendered.size;
}

void VZFeedHtmlParse::VZHotCommentDataParse(VZHotCommentRecord &record)
{
    const ui::Size largest = hotCommentLargestPictureSize();
    QString html = hotCommentHtml(record);
    // The HTML contains the theme colours and the long press state, so a change in either renders
    // again; the width catches a change of screen size.
    if (html == record.renderedHotCommentHtml && largest.width == record.renderedHotCommentWidth)
        return;
    const double width = largest.width;
    feedSharedView(ui::Rect(0, 0, width, 10));
    const auto rendered = feedMeasure(html, {width, std::numeric_limits<double>::max()}, width, 0);
    // Runs before the layout is taken from the shared view, so an implementation must not measure
    // other text in that view.
    record.setHotCommentText(rendered.text, rendered.size);
    record.renderedHotCommentHtml = std::move(html);
    record.renderedHotCommentWidth = width;
    // Taken while the view still holds this text. It is the view's own layout if the widths match,
    // otherwise a new one.
    record.renderedHotCommentLayout = feedMeasuredLayout(rendered.text, width);
}

void VZFeedHtmlParse::VZFeedDetailDataParse(VZFeedDetailData &floor)
{
    // The sub-comments' texts are converted into the markup only: a record
    // rewritten here would convert a few more of its codes at every render.
    QString html = floorHtml(floor);
    // At a screen width of 375 this is 320, the width of the wide column in commentWidth.
    const double width = feedScreenWidth() - 55;
    // The sub-comments' times are part of the HTML, so a time that now reads differently also
    // renders the floor again.
    if (html == floor.renderedHtml && width == floor.renderedWidth)
        return;
    feedSharedView(ui::Rect(0, 0, width, 10));
    const auto rendered = feedMeasure(html, {width, std::numeric_limits<double>::max()}, width, 0);
    floor.attLayout = feedMeasuredLayout(rendered.text, width);
    floor.attString = rendered.text;
    floor.contentSize = rendered.size;
    // Stored after rendering, so text, layout and size always belong to the HTML and width kept
    // beside them.
    floor.renderedHtml = std::move(html);
    floor.renderedWidth = width;
}

QString VZFeedHtmlParse::postListHtml(const VZPostListData &reply)
{
    return feedFill(QStringLiteral("<p style=\"color:#%@; line-height:1.2;font-size:16px;\">%@</p>"),
                    {feedHtmlColor("T6"), KXEmoji::replaceEmojiToHtml(reply.content)});
}

void VZFeedHtmlParse::VZPostListDataParse(VZPostListData &reply)
{
    const double width = feedScreenWidth() - 60;
    // The same width limits lines and pictures; the font named here is the default for text whose
    // markup sets none, as this markup does.
    const auto rendered = feedRender(postListHtml(reply), width, width, QStringLiteral("STHeitiSC-Medium"));
    reply.attString = rendered.text;
    reply.contentSize = rendered.size;
}

// Null until a builder has used the shared view; VZPostListDataParse does not create it. The view
// stays owned here, and the next builder replaces its text.
ui::RichTextView *VZFeedHtmlParse::measuringView() { return feedMeasuringView().get(); }

QString VZFeedHtmlParse::feedListTitleHtml(const VZFeedTitleRecord &record)
{
    // Each mark is put in front, so the later one leads: a title with both reads "[动态-顶][动态-精]"
    // and then its text. The marks are emoji codes and have to be added before the conversion
    // below.
    QString title = record.feedTitle();
    if (feedMarked(record.feedEssenceType()))
        title.prepend(QStringLiteral("[动态-精]"));
    if (feedMarked(record.feedSquareSticky()))
        title.prepend(QStringLiteral("[动态-顶]"));
    return feedFill(QStringLiteral("<p style=\"color:#%@; line-height:1.2;font-size:17px;\">%@</p>"),
                    {feedHtmlColor(record.feedIsRead() ? "T1" : "T3"), KXEmoji::replaceEmojiToHtml(title)});
}

void VZFeedHtmlParse::VZFeedListDataParse(VZFeedTitleRecord &record)
{
    const double w = feedScreenWidth();
    // At a screen width of 375 the text may be 348 wide, while pictures are capped at about 295.
    feedSharedView(ui::Rect(0, 0, 0.928 * w, 80));
    const auto rendered = feedMeasure(feedListTitleHtml(record), {0.787 * w, std::numeric_limits<double>::max()},
                                      0.928 * w, 0);
    record.setFeedTitleText(rendered.text, rendered.size);
}

// ShortPostRichText reads its looks from this markup and renews them when the colours T3 or T18,
// the picture limit or the resolution change. If this template takes another colour, add its key
// there too. If it no longer gives a single paragraph of text and link, the sample there is
// refused and every post goes through the markup.
QString VZFeedHtmlParse::shortPostHtml(const VZShortPostRecord &record)
{
    QString content = record.shortPostContent();
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:#%2;text-decoration:none;\">%3</a>");
    // Every occurrence of a topic's tag becomes a link, one topic after another, so a later topic
    // is searched for in markup that already holds the earlier links. ShortPostRichText keeps the
    // same order.
    for (const auto &relation : record.shortPostTopicRelations()) {
        const QString tag = '#' + relation.title + '#';
        if (content.contains(tag))
            content.replace(tag, link.arg(relation.id, feedHtmlColor("T18"), tag));
    }
    return KXEmoji::replaceEmojiToHtml(
        feedFill(QStringLiteral("<p style=\"color:#%@; line-height:1.5;font-size:16px;font-family: 'Helvetica Neue';\">%@</p>"),
                 {feedHtmlColor("T3"), content}));
}

void VZFeedHtmlParse::NewFeedListData(VZShortPostRecord &record)
{
    const double w = feedScreenWidth();
    // The shared view at the post's own frame: a page of posts measures in
    // one view rather than making and dropping a view per post, and the
    // other builders find it as a post left it.
    const ui::Rect frame(0, 0, w - 24, 100);
    ui::RichTextView &view = feedSharedView(frame);
    // The frame is set only when it differs, which happens when another builder made the view or
    // the screen's width changed.
    if (view.frame() != frame)
        view.setFrame(frame);
    // Nearly every post is plain text, emoji and topic tags: its rich text
    // is made as reading its markup would make it, without the markup.
    const ui::Size largest(w - 24, 100);
    // Empty when the text holds "<" or "&", or when a topic's title repeats or contains markup
    // characters; the post is then read from its markup.
    std::optional<ui::RichText> direct = ShortPostRichText::build(record, largest);
    // Both ways measure at the same width with at most four lines, so the size does not depend on
    // which was taken. The limit stays in the view until the next builder sets its own.
    const auto rendered = direct ? feedMeasureText(std::move(*direct), w - 24, 4)
                                 : feedMeasure(shortPostHtml(record), largest, w - 24, 4);
    record.setShortPostText(rendered.text, rendered.size);
}
