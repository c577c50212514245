#include "post/model/VZFeedHtmlParse.h"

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

namespace {

QString feedHtmlColor(const QString &key) { return KXAppEngine::stringForColorKey(key); }

double feedScreenWidth() { return ui::Screen::bounds().size.width; }

// "%@" in order, as the templates are written.
QString feedFill(QString format, const QStringList &values)
{
    QString out;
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

QString feedReplyTime(const VZFeedDetailDataComments &comment)
{
    if (comment.hasTime == QLatin1String("0"))
        return {};
    return kxdate::formatteStringSince1970(comment.publish_time.toDouble());
}

const QString kFeedPosterMark = QStringLiteral(" [动态-楼主]");

// One reply as a paragraph with its time text; `extraStyle` lands at the
// end of its style (a long-press background in a floor).
QString feedReplyParagraph(const VZFeedDetailDataComments &comment, const QString &extraStyle, const QString &time)
{
    static const QString open = QStringLiteral(
        "<p style=\"color:#%@; line-height:1.5;font-size:13px;padding:0;margin:0 0 10 0;font-family:Helvetica Neue;%@\">");
    static const QString link = QStringLiteral("<a href=\"%@\" style=\"color:#%@;text-decoration:none;%@\">%@</a>");
    static const QString rest = QStringLiteral(" ：%@<span style=\"color:#%@;font-size:12px;\">    %@</span></p>");
    const bool answersFloor = comment.to_user_id.isEmpty() || comment.to_user_id == QLatin1String("0");
    const bool authorMarked = comment.is_lz == QLatin1String("1");
    const bool targetMarked = !authorMarked && comment.to_user_is_lz == QLatin1String("1");
    const QString t5 = feedHtmlColor("T5");
    QString html = feedFill(open, {feedHtmlColor("T6"), extraStyle});
    html += feedFill(link, {comment.user_id, t5, "userA", comment.user_name + (authorMarked ? kFeedPosterMark : QString())});
    if (!answersFloor) {
        html += QStringLiteral(" 回复 ");
        html += feedFill(link, {comment.to_user_id, t5, "userB",
                                comment.to_user_name + (targetMarked ? kFeedPosterMark : QString())});
    }
    html += feedFill(rest, {comment.content, feedHtmlColor("T2"), time});
    return html;
}

QString feedLongPressBackground(bool pressed)
{
    return pressed ? QStringLiteral("background-color:#%1;").arg(feedHtmlColor("B8")) : QString();
}

// A paragraph holding nothing but one object, which the floor cell turns
// into a view of its own.
QString feedObjectParagraph(const QString &type, double width, double height, const QString &extra = {})
{
    return QStringLiteral("<p style=\"padding:0;margin:0;\"><object style=\"display:inline;\" type=\"%1\"%2 "
                          "width=%3 height=%4></object></p>")
        .arg(type, extra, QString::number(width, 'f', 2), QString::number(height, 'f', 2));
}

QString feedFloorTemplate()
{
    static const QString fallback = QStringLiteral(
        "<body style=\"padding:0;margin:0;font-family:'Helvetica Neue';font-size:15px;line-height:1.5;\">%@</body>");
    // Read once per bundle: every floor shown asks for it.
    static QMutex guard;
    static QString readFrom, text;
    const QString path = fnd::Bundle::path() + '/' + VZFeedHtmlParse::FloorTemplateName + ".html";
    const QMutexLocker lock(&guard);
    if (path != readFrom) {
        QFile file(path);
        text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        readFrom = path;
    }
    return text.contains(QLatin1String("%@")) ? text : fallback;
}

struct FeedRendered {
    ui::RichText text;
    ui::RichTextLayout layout;
    ui::Size size;
};

// The rich text of the HTML and the size a view of `width` with no line
// limit needs for it.
FeedRendered feedRender(const QString &html, double width, double largestPictureWidth = 0, const QString &font = {})
{
    ui::HtmlRichTextOptions options;
    options.defaultFontFamily = font;
    if (largestPictureWidth > 0)
        options.maximumImageSize.width = largestPictureWidth;
    FeedRendered out;
    out.text = ui::HtmlRichTextReader::read(html.toUtf8(), options);
    out.layout = ui::RichTextLayout(out.text, width);
    out.size = out.layout.size();
    return out;
}

std::unique_ptr<ui::RichTextView> &feedMeasuringView()
{
    static std::unique_ptr<ui::RichTextView> view;
    return view;
}

// The common end of the list builders: the text with pictures capped at
// `largest`, measured in the shared view under `lines` (0: no limit).
FeedRendered feedMeasure(const QString &html, ui::Size largest, double width, int lines)
{
    ui::HtmlRichTextOptions options;
    options.maximumImageSize = largest;
    FeedRendered out;
    out.text = ui::HtmlRichTextReader::read(html.toUtf8(), options);
    ui::RichTextView &view = *feedMeasuringView();
    view.setNumberOfLines(lines);
    view.setRichText(out.text);
    out.size = view.suggestedSizeForWidth(width);
    return out;
}

bool feedMarked(const QString &value) { return !KXCommons::judgeNil(value) && value != QLatin1String("0"); }

} // namespace

double VZFeedHtmlParse::commentWidth(const VZFeedDetailDataComments &comment)
{
    const auto me = KXUser::me();
    const QString privilege = me ? me->privilege : QString();
    const bool own = me && !me->user_id.isEmpty() && me->user_id == comment.user_id;
    const bool wide = (own && privilege == QLatin1String("0")) || privilege == QLatin1String("1");
    return feedScreenWidth() - (wide ? 55 : 65);
}

ui::Size VZFeedHtmlParse::hotCommentLargestPictureSize()
{
    const double w = feedScreenWidth();
    return {w - 2 * 0.04 * w - 30 - w * 0.02666666666666667, 0};
}

double VZFeedHtmlParse::floorPictureSide() { return feedScreenWidth() * 94 / 375; }

bool VZFeedHtmlParse::floorShowsMore(const VZFeedDetailData &floor)
{
    const int count = floor.comment_count.toInt();
    if (count <= 4)
        return false;
    if (floor.isexPand != QLatin1String("1"))
        return true;
    return floor.comments.size() < count && count - 14 >= 1;
}

QString VZFeedHtmlParse::commentHtml(const VZFeedDetailDataComments &comment)
{
    const QString html = QStringLiteral("<div style=\"padding:0px 10px 3px 0px;margin: 5px 0px 0px 5px;position:relative;\">")
                         + feedReplyParagraph(comment, {}, feedReplyTime(comment)) + QStringLiteral("</div>");
    return KXEmoji::replaceEmojiToHtml(html);
}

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
    if (parent && !parent->id.isEmpty()) {
        const QColor box = KXAppEngine::colorForColorKey("B5");
        html += QString::asprintf("<div style=\"background:rgba(%f,%f,%f,%f); padding:10px;margin:0px;position:relative;\">",
                                  box.redF() * 255, box.greenF() * 255, box.blueF() * 255, box.alphaF());
        if (parent->status == QLatin1String("1")) {
            static const QString mark = QStringLiteral(
                "<object style=\"display:inline;\" tag=\"778\" someColorParameter=\"#A6A6A6\" origin=\"0\" count=\"0\" "
                "imgname=\"%1\" type=\"%2\" width=%3 height=12></object>");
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

QString VZFeedHtmlParse::floorHtml(const VZFeedDetailData &floor)
{
    const double width = feedScreenWidth() - 55;
    QString body = feedFill(QStringLiteral("<p style=\"color:#%@;%@line-height:1.5;font-size:15px;padding:0;"
                                           "margin:0 0 5 0;font-family:Helvetica Neue;\">%@</p>"),
                            {feedHtmlColor("T6"), feedLongPressBackground(floor.longPressIndex == VZFeedDetailData::FloorLongPress),
                             KXEmoji::replaceEmojiToHtml(floor.content)});
    const qsizetype pictures = floor.images.size();
    if (pictures > 0 && floor.image_count != QLatin1String("0")) {
        const double side = floorPictureSide();
        body += feedObjectParagraph("imageView", width, pictures <= 3 ? side : 2 * side + 5);
    }
    const auto shown = floor.comments.records();
    if (!shown.empty()) {
        body += feedObjectParagraph("good", width, 20);
        for (size_t i = 0; i < shown.size(); ++i) {
            // Inside a floor the floor decides whether times show; they count from creation.
            const QString time = floor.hasTime == QLatin1String("0")
                                     ? QString()
                                     : kxdate::formatteStringSince1970(shown[i]->create_time.toLongLong());
            const QString reply =
                feedReplyParagraph(*shown[i], feedLongPressBackground(floor.longPressIndex == int(i)), time);
            body += KXEmoji::replaceEmojiToHtml(reply);
        }
    }
    if (floorShowsMore(floor))
        body += feedObjectParagraph("moreInfomation", width, 25, QStringLiteral(" tag=\"778\""));
    return feedFill(feedFloorTemplate(), {body});
}

void VZFeedHtmlParse::VZFeedDetailDataCommentsParse(VZFeedDetailDataComments &comment)
{
    const auto rendered = feedRender(commentHtml(comment), commentWidth(comment));
    comment.attString = rendered.text;
    comment.contentSize = rendered.size;
}

void VZFeedHtmlParse::VZHotCommentDataParse(VZHotCommentRecord &record)
{
    const ui::Size largest = hotCommentLargestPictureSize();
    QString html = hotCommentHtml(record);
    if (html == record.renderedHotCommentHtml && largest.width == record.renderedHotCommentWidth)
        return;
    const auto rendered = feedRender(html, largest.width, largest.width);
    record.setHotCommentText(rendered.text, rendered.size);
    record.renderedHotCommentHtml = std::move(html);
    record.renderedHotCommentWidth = largest.width;
    record.renderedHotCommentLayout = rendered.layout;
}

void VZFeedHtmlParse::VZFeedDetailDataParse(VZFeedDetailData &floor)
{
    // The shown sub-comments keep their text with the emoji as pictures;
    // baseContent keeps the raw text for copying.
    for (const auto &comment : floor.comments.records())
        comment->content = KXEmoji::replaceEmojiToHtml(comment->content);
    QString html = floorHtml(floor);
    const double width = feedScreenWidth() - 55;
    if (html == floor.renderedHtml && width == floor.renderedWidth)
        return;
    const auto rendered = feedRender(html, width);
    floor.attString = rendered.text;
    floor.attLayout = rendered.layout;
    floor.contentSize = rendered.size;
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
    const auto rendered = feedRender(postListHtml(reply), width, width, QStringLiteral("STHeitiSC-Medium"));
    reply.attString = rendered.text;
    reply.contentSize = rendered.size;
}

ui::RichTextView *VZFeedHtmlParse::measuringView() { return feedMeasuringView().get(); }

QString VZFeedHtmlParse::feedListTitleHtml(const VZFeedTitleRecord &record)
{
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
    if (!feedMeasuringView())
        feedMeasuringView() = std::make_unique<ui::RichTextView>(ui::Rect(0, 0, 0.928 * w, 80));
    const auto rendered = feedMeasure(feedListTitleHtml(record), {0.787 * w, std::numeric_limits<double>::max()},
                                      0.928 * w, 0);
    record.setFeedTitleText(rendered.text, rendered.size);
}

QString VZFeedHtmlParse::shortPostHtml(const VZShortPostRecord &record)
{
    QString content = record.shortPostContent();
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:#%2;text-decoration:none;\">%3</a>");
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
    // A view of its own each time, kept afterwards for the other builders.
    feedMeasuringView() = std::make_unique<ui::RichTextView>(ui::Rect(0, 0, w - 24, 100));
    const auto rendered = feedMeasure(shortPostHtml(record), {w - 24, 100}, w - 24, 4);
    record.setShortPostText(rendered.text, rendered.size);
}
