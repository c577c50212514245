#pragma once

// HTML as the application's comment and floor builders write it, with
// colours chosen so that pixel checks can tell the parts apart.

#include <QString>

namespace richtext_test {

inline const QString kTextColor = QStringLiteral("cc0000");
inline const QString kLinkColor = QStringLiteral("0000cc");

inline QString emojiTag(int width = 20, int height = 20, const QString &src = QStringLiteral("emoji26.png"))
{
    return QStringLiteral("<img name=\"emoji\" width=\"%1\" height=\"%2\" src=\"%3\"/> ").arg(width).arg(height).arg(src);
}

inline QString quoteObject(const QString &image, const QString &type, int width)
{
    return QStringLiteral("<object style=\"display:inline;\" tag=\"778\" someColorParameter=\"#A6A6A6\" origin=\"0\" "
                          "count=\"0\" imgname=\"%1\" type=\"%2\" width=%3 height=12></object>")
        .arg(image, type)
        .arg(width);
}

// A hot comment with a quoted parent: the comment's paragraph, then the
// tinted box with the parent's name line and text.
inline QString hotCommentHtml(const QString &boxColour = QStringLiteral("rgba(0.000000,255.000000,0.000000,1.000000)"),
                              const QString &highlight = QStringLiteral("transparent"))
{
    return QStringLiteral("<body style =\"padding:0 0 0 0;font-family: 'Helvetica Neue';font-size:16px;color:#%1;"
                          "line-height:1.5;\"><p style=\"background-color:%2;padding:0px;margin:0px;\">好评%3</p>")
               .arg(kTextColor, highlight, emojiTag())
           + QStringLiteral("<div style=\"background:%1; padding:10px;margin:0px;position:relative;\">").arg(boxColour)
           + QStringLiteral("<p style=\"color:#%1; line-height:1.5;font-size:13px;padding:0;margin:0 0 0 0;"
                            "font-family:Helvetica Neue;\">%2<a href=\"123\" style=\"color:#%3;font-size:13px;"
                            "text-decoration:none;\">小明：</a>%4</p>")
                 .arg(kTextColor, quoteObject("image1", "firstColon", 22), kLinkColor, quoteObject("image2", "lastColon", 12))
           + QStringLiteral("<p style=\"color:#%1;background-color:transparent;line-height:1.5;font-size:13px;"
                            "padding:0;margin:0 0 10 22;font-family:Helvetica Neue;\">原文</p></div></body>")
                 .arg(kTextColor);
}

// A floor with pictures, two sub-comments (the second a reply by the floor
// owner, highlighted) and the "more" line.
inline QString floorHtml(const QString &secondBackground = QStringLiteral("#ffeecc"))
{
    const QString sub = QStringLiteral("color:#%1;background-color:%2; line-height:1.5;font-size:13px;padding:0;"
                                       "margin:0 0 10 0;font-family:Helvetica Neue;");
    return QStringLiteral("<body style=\"padding:0px 10px 0px 0px;font-family: 'Helvetica Neue';font-size:15px;"
                          "color:#%1;line-height:1.5;\"><p style=\"background-color:transparent;padding:0px;margin:0px;\">"
                          "楼层正文</p>")
               .arg(kTextColor)
           + QStringLiteral("<p style=\"padding-top:0px;margin:0\"><object style=\"display:inline;\" type=\"imageView\" "
                            "someColorParameter=\"#424242\" width=45 height=94.000000></object></p>"
                            "<p style=\"text-align: right;padding-top:-10px;margin:0\"><object style=\"display:inline;\" "
                            "type=\"good\" someColorParameter=\"#424242\" width=45 height=15></object></p>"
                            "<div style=\"padding:0px 0px 0px 0px;margin:0px 10px 0px 0px;position:relative;\">")
           + QStringLiteral("<p style=\"%1\"><a href=\"1001\" style=\"color:#%2;font-size:13px;text-decoration:none;userA\">"
                            "甲</a> ：第一条<span style=\"color:#999999;font-size:12px;\">    3分钟前</span></p>")
                 .arg(sub.arg(kTextColor, QStringLiteral("transparent")), kLinkColor)
           + QStringLiteral("<p style=\"%1\"><a href=\"1002\" style=\"color:#%2;font-size:13px;text-decoration:none;userA\">"
                            "乙 %3</a> 回复 <a href=\"1001\" style=\"color:#%2;text-decoration:none;userB\">甲</a> ：第二条"
                            "<span style=\"color:#999999;font-size:12px;\">    </span></p>")
                 .arg(sub.arg(kTextColor, secondBackground), kLinkColor, emojiTag(25, 15, QStringLiteral("内容po.png")))
           + QStringLiteral("<object style=\"display:inline;\" tag=\"778\" someColorParameter=\"#A6A6A6\" origin=\"0\" "
                            "count=\"0\" imgname=\"image1\" type=\"moreInfomation\" width=300 height=1></object>"
                            "</div></body>");
}

} // namespace richtext_test
