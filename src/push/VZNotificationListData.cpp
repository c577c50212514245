#include "push/VZNotificationListData.h"

#include "comment/model/KXEmoji.h"
#include "core/KXAppEngine.h"

#include "ui/Screen.h"
#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/RichTextLayout.h"

namespace {

const QString kReminderParagraph = QStringLiteral("<p style=\"color:#%1; line-height:1.2;font-size:%2px;\">%3</p>");
const QString kReminderTextKey = QStringLiteral("T3");
const QString kReminderSmallFont = QStringLiteral("13");
const QString kReminderFont = QStringLiteral("15");
constexpr double kReminderNarrowScreen = 375;
constexpr double kReminderSideMargins = 60;

double screenWidth() { return ui::Screen::bounds().size.width; }

} // namespace

void VZNotificationListData::parse(const QVariant &source)
{
    KBaseContent::parse(source);
    htmlParse();
}

QString VZNotificationListData::contentHtml() const
{
    const QString size = screenWidth() < kReminderNarrowScreen ? kReminderSmallFont : kReminderFont;
    // One pass of arg() with all three: a '%' in the comment stays as written.
    return kReminderParagraph.arg(KXAppEngine::stringForColorKey(kReminderTextKey), size,
                                  KXEmoji::replaceEmojiToHtml(from_content));
}

void VZNotificationListData::htmlParse()
{
    const double width = screenWidth() - kReminderSideMargins;
    ui::HtmlRichTextOptions options;
    options.maximumImageSize.width = width;
    attString = ui::HtmlRichTextReader::read(contentHtml(), options);
    contentSize = ui::RichTextLayout(attString, width).size();
}
