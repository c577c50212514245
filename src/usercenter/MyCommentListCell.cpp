/*
 * Draws one comment row from a VZPostListData and works out its height without needing a row.
 * build() makes the views once, and setData then fills them from top to bottom, since a block
 * starts where the one above it ends: comment, optional quote, framed title. cellHeight adds up
 * the same blocks from constants, so a gap or font changed on one side has to be changed on the
 * other. m_listData is the record on show and m_quoteMuted the look of its quote, which a theme
 * change reads again. Taps leave through the delegate or the m_topicClick block.
 */
#include "usercenter/MyCommentListCell.h"

#include "post/model/VZPostListData.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <limits>

namespace {

const QString kCommentRowContentKey = QStringLiteral("B2");
const QString kCommentRowFrameKey = QStringLiteral("B5");
const QString kCommentRowNameKey = QStringLiteral("T1");
const QString kCommentRowTimeKey = QStringLiteral("T2");
const QString kCommentRowTextKey = QStringLiteral("T6");
const QString kCommentRowQuoteKey = QStringLiteral("T1");
const QString kCommentRowMutedQuoteKey = QStringLiteral("T2");
const QString kCommentRowTitleKey = QStringLiteral("T1");
const QString kCommentRowLineKey = QStringLiteral("L3");
const QString kCommentRowBarKey = QStringLiteral("L2");
const QString kCommentRowDirect = QStringLiteral("0");
const QString kCommentRowDynamic = QStringLiteral("1");
const QString kCommentRowNormalStatus = QStringLiteral("1");
const QString kCommentRowNewsType = QStringLiteral("2");
const QString kCommentRowQuoteFormat = QStringLiteral("%1: %2");
const QString kCommentRowNewsTitle = QStringLiteral("资讯：%1");
const QString kCommentRowPostTitle = QStringLiteral("%1：%2");

constexpr double kCommentRowTextX = 52;
constexpr double kCommentRowAvatarX = 12;
constexpr double kCommentRowAvatarY = 12;
constexpr double kCommentRowAvatarSide = 32;
constexpr double kCommentRowNameY = 10;
constexpr double kCommentRowNameHeight = 20;
constexpr double kCommentRowNameMaxWidth = 200;
constexpr double kCommentRowNameExtra = 10;
constexpr double kCommentRowNameFont = 14;
constexpr double kCommentRowTimeY = 30;
constexpr double kCommentRowTimeHeight = 16;
constexpr double kCommentRowTimeFont = 11;
constexpr double kCommentRowTextY = 50;
constexpr double kCommentRowFont = 15;
constexpr double kCommentRowMutedFont = 12;
constexpr double kCommentRowMaxText = 40;
constexpr double kCommentRowQuoteInset = 20;
constexpr double kCommentRowBarWidth = 2;
constexpr double kCommentRowBarX = 8;
// A quote taller than this gets the 30-point bar; one of exactly 18 still gets the 25-point bar.
constexpr double kCommentRowTallQuote = 18;
constexpr double kCommentRowTallBar = 30;
constexpr double kCommentRowShortBar = 25;
constexpr double kCommentRowBarShift = 2;
constexpr double kCommentRowFrameHeight = 32;
constexpr double kCommentRowTitleFont = 13;
constexpr double kCommentRowTitleInset = 8;
constexpr double kCommentRowLineHeight = 0.5;
constexpr int kCommentRowAvatarPlaceholder = 2;
// Design sizes of a 375-point screen.
constexpr double kCommentRowDesignWidth = 375;
constexpr double kCommentRowColumnGap = 8;
constexpr double kCommentRowQuoteGap = 8;
constexpr double kCommentRowFrameGap = 12;
constexpr double kCommentRowBaseHeight = 79;
constexpr double kCommentRowDirectExtra = 24;
constexpr double kCommentRowQuoteExtra = 30;

// Scales a gap with the screen width: 12 stays 12 on a 375-point screen and becomes 13.248 on a
// 414-point one. Fonts, the avatar and the fixed x and y positions do not go through here.
double scaled(double points) { return ui::Screen::bounds().width() * points / kCommentRowDesignWidth; }

// A post that came without an id counts as absent, just like a null one.
bool hasId(const auto &post) { return post && !post->id.isEmpty(); }

using Record = std::shared_ptr<VZPostListData>;

Record recordOf(const std::any &item)
{
    const auto *record = std::any_cast<Record>(&item);
    return record ? *record : Record();
}

} // namespace

MyCommentListCell::MyCommentListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

MyCommentListCell::~MyCommentListCell() = default;

double MyCommentListCell::normalWidth()
{
    // 52 on the left and a scaled 8 on the right: 375 - 52 - 8 = 315 on a 375-point screen.
    return ui::Screen::bounds().width() - kCommentRowTextX - scaled(kCommentRowColumnGap);
}

double MyCommentListCell::textHeight(const QString &text, double width)
{
    // The height is unbounded here, so a long text returns its full height. The callers cut it to
    // 40 themselves, to go with labels of two lines.
    return kxstring::boundingRectWithSize(text, QSizeF(width, std::numeric_limits<double>::max()),
                                          ui::Font::systemFont(kCommentRowFont))
        .height();
}

double MyCommentListCell::cellHeight(const std::any &item)
{
    const Record record = recordOf(item);
    // An item of another type still gets a height, the bare 79 without any text.
    if (!record)
        return kCommentRowBaseHeight;
    const double w = normalWidth();
    const double h = std::min(kCommentRowMaxText, textHeight(record->content, w)) + kCommentRowBaseHeight;
    // A parent_id of "0" means there is no quote. An 18-point comment on a 375-point screen gives
    // 18 + 79 + 24 = 121. setData ends the title frame at 50 + 18 + 12 + 32 = 112, which leaves 9
    // points below it.
    if (record->parent_id == kCommentRowDirect)
        return h + scaled(kCommentRowDirectExtra);
    // Chosen by the kind of topic here, while the row itself goes by
    // topic_is_dynamic: the two rarely differ, by a few points when they do.
    const bool postKind = record->topic_type == "0" || record->topic_type == "1" || record->topic_type == "3";
    // A to_post with an id comes first, then parent_post, then an empty text; showQuote falls back
    // in the same order.
    const QString quote = postKind && hasId(record->to_post)
                              ? record->to_post->content
                              : (record->parent_post ? record->parent_post->content : QString());
    return h + scaled(kCommentRowQuoteExtra) + std::min(kCommentRowMaxText, textHeight(quote, w));
}

void MyCommentListCell::build()
{
    const double w = normalWidth();
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_avatar = new ui::ImageView(
        ui::Rect(kCommentRowAvatarX, kCommentRowAvatarY, kCommentRowAvatarSide, kCommentRowAvatarSide));
    // Half of the 32-point side makes the avatar a circle, and the clipping cuts the loaded
    // picture to it.
    m_avatar->setCornerRadius(kCommentRowAvatarSide / 2);
    m_avatar->setClipsToBounds(true);
    m_avatar->setUserInteractionEnabled(true);
    m_avatar->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { userTapped(); }));

    m_userName = new ui::Label();
    m_userName->setFrame(ui::Rect(kCommentRowTextX, kCommentRowNameY, w, kCommentRowNameHeight));
    m_userName->setFont(ui::Font::systemFont(kCommentRowNameFont));
    m_userName->setBackgroundColor(Qt::transparent);
    m_userName->setUserInteractionEnabled(true);
    m_userName->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { userTapped(); }));

    m_floorAndTime = new ui::Label();
    m_floorAndTime->setFrame(ui::Rect(kCommentRowTextX, kCommentRowTimeY, w, kCommentRowTimeHeight));
    m_floorAndTime->setFont(ui::Font::systemFont(kCommentRowTimeFont));
    m_floorAndTime->setBackgroundColor(Qt::transparent);

    m_newCommentLabel = new ui::Label();
    // The height stays 0 until setData has measured a comment.
    m_newCommentLabel->setFrame(ui::Rect(kCommentRowTextX, kCommentRowTextY, w, 0));
    m_newCommentLabel->setUserInteractionEnabled(false);
    m_newCommentLabel->setNumberOfLines(2);
    m_newCommentLabel->setFont(ui::Font::systemFont(kCommentRowFont));
    m_newCommentLabel->setBackgroundColor(Qt::transparent);

    m_commendLine = new ui::View();
    m_referencedLabel = new ui::Label();
    m_referencedLabel->setNumberOfLines(2);
    m_referencedLabel->setFont(ui::Font::systemFont(kCommentRowFont));
    m_referencedLabel->setBackgroundColor(Qt::transparent);

    // y is 0 for now; setData moves the frame below the comment or the quote. The background
    // picture is added before the button so that it lies under the title. The title keeps 8 points
    // free on both sides, so it is 315 - 16 = 299 wide on a 375-point screen.
    m_recWrapperView = new ui::View(ui::Rect(kCommentRowTextX, 0, w, kCommentRowFrameHeight));
    m_recWrapperView->setBackgroundColor(Qt::transparent);
    m_backgrounImage0 = new ui::ImageView(ui::Rect(0, 0, w, kCommentRowFrameHeight));
    m_backgrounImage0->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_recWrapperView->addSubview(m_backgrounImage0);
    m_origionTitleBtn = new ui::Button();
    m_origionTitleBtn->setFrame(ui::Rect(kCommentRowTitleInset, 0, w - 2 * kCommentRowTitleInset, kCommentRowFrameHeight));
    m_origionTitleBtn->setAutoresizingMask(ui::FlexibleWidth);
    m_origionTitleBtn->setBackgroundColor(Qt::transparent);
    m_origionTitleBtn->titleLabel()->setBackgroundColor(Qt::transparent);
    m_origionTitleBtn->titleLabel()->setFont(ui::Font::systemFont(kCommentRowTitleFont));
    m_origionTitleBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    m_origionTitleBtn->addTarget(ui::TouchUpInside, this, [this] { titleTapped(); });
    m_recWrapperView->addSubview(m_origionTitleBtn);

    m_line = new LineView();
    m_line->setConfigBackground(kCommentRowLineKey);

    for (ui::View *view : std::initializer_list<ui::View *>{m_avatar, m_userName, m_floorAndTime, m_newCommentLabel,
                                                            m_commendLine, m_referencedLabel, m_recWrapperView,
                                                            m_line})
        contentView()->addSubview(view);
    // Has to come last, because applyColors uses the views made above without null checks.
    applyColors();
}

void MyCommentListCell::applyColors()
{
    kxconfig::setConfigBackground(contentView(), kCommentRowContentKey);
    kxconfig::setConfigBackground(m_backgrounImage0, kCommentRowFrameKey);
    kxconfig::setConfigText(m_userName, kCommentRowNameKey);
    kxconfig::setConfigText(m_floorAndTime, kCommentRowTimeKey);
    kxconfig::setConfigText(m_newCommentLabel, kCommentRowTextKey);
    // m_quoteMuted holds what showQuote last chose, so a theme change does not give a muted quote
    // the normal colour.
    kxconfig::setConfigText(m_referencedLabel, m_quoteMuted ? kCommentRowMutedQuoteKey : kCommentRowQuoteKey);
    kxconfig::setConfigNText(m_origionTitleBtn, kCommentRowTitleKey);
    m_line->setConfigBackground(kCommentRowLineKey);
    kxconfig::setConfigBackground(m_commendLine, kCommentRowBarKey);
}

void MyCommentListCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    applyColors();
}

void MyCommentListCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    // Placed after the base layout and from the content view's current bounds, so the line follows
    // the bottom edge when the row's height changes.
    m_line->setFrame(ui::Rect(0, b.height() - kCommentRowLineHeight, b.width(), kCommentRowLineHeight));
}

void MyCommentListCell::setData(std::any item)
{
    const Record record = recordOf(item);
    if (!record)
        return;
    // Stored before the views are filled, since showQuote takes no argument and reads m_listData.
    // record is a shared pointer of its own, so moving item into the base class leaves it intact.
    m_listData = record;
    BaseTableViewCell::setData(std::move(item));
    const double w = normalWidth();
    kxwebimage::kx_setImageWithURL(m_avatar, record->avatar_url, kCommentRowAvatarPlaceholder);

    m_userName->setText(record->user_name);
    // The name is measured in a 200 by 20 box and the label made 10 points wider than the result.
    // The label carries the tap recognizer, so this also limits the area that reacts: 70 points
    // for a 60-point name, not the whole column.
    const double nameWidth = kxstring::boundingRectWithSize(record->user_name,
                                                            QSizeF(kCommentRowNameMaxWidth, kCommentRowNameHeight),
                                                            m_userName->font())
                                 .width();
    m_userName->setFrame(ui::Rect(kCommentRowTextX, kCommentRowNameY, nameWidth + kCommentRowNameExtra,
                                  kCommentRowNameHeight));
    m_floorAndTime->setText(
        kxdate::formatteStringSince1970(double(kxscan::leadingInteger<qint64>(record->update_time))));

    m_newCommentLabel->setText(record->content);
    m_newCommentLabel->setFrame(ui::Rect(kCommentRowTextX, kCommentRowTextY, w,
                                         std::min(kCommentRowMaxText, textHeight(record->content, w))));

    double frameY = 0;
    // Rows are reused, so both branches settle the visibility of bar and quote: hidden here, shown
    // again in showQuote. Without a quote an 18-point comment puts the frame at 50 + 18 + 12 = 80
    // on a 375-point screen.
    if (record->parent_id == kCommentRowDirect) {
        m_commendLine->setHidden(true);
        m_referencedLabel->setHidden(true);
        frameY = m_newCommentLabel->frame().maxY() + scaled(kCommentRowFrameGap);
    } else {
        showQuote();
        frameY = m_referencedLabel->frame().maxY() + scaled(kCommentRowFrameGap);
    }
    m_recWrapperView->setFrame(ui::Rect(kCommentRowTextX, frameY, w, kCommentRowFrameHeight));

    QString title;
    // Only a post's title loses its line breaks. remove() works in place, so it runs on a copy and
    // the record keeps its title. The two-argument arg() fills both places in one pass, so a "%2"
    // inside a user name stays as it is.
    if (record->topic_type == kCommentRowNewsType)
        title = kCommentRowNewsTitle.arg(record->topic_title);
    else
        title = kCommentRowPostTitle.arg(record->topic_user_name, QString(record->topic_title).remove('\n'));
    m_origionTitleBtn->setTitle(title, ui::ControlStateNormal);
}

void MyCommentListCell::showQuote()
{
    const Record &record = m_listData;
    const double w = normalWidth();
    m_commendLine->setHidden(false);
    m_referencedLabel->setHidden(false);
    const bool dynamic = record->topic_is_dynamic == kCommentRowDynamic;
    const QString measured = dynamic && hasId(record->to_post)
                                 ? record->to_post->content
                                 : (record->parent_post ? record->parent_post->content : QString());
    const double height = std::min(kCommentRowMaxText, textHeight(measured, w - kCommentRowQuoteInset));
    // Reads the comment label's frame, so setData has to size the comment before it calls this
    // method.
    m_referencedLabel->setFrame(ui::Rect(kCommentRowTextX + kCommentRowQuoteInset,
                                         m_newCommentLabel->frame().maxY() + scaled(kCommentRowQuoteGap),
                                         w - kCommentRowQuoteInset, height));
    QString sourceName;
    QString sourceStatus;
    bool hasSource = true;
    // For a dynamic topic a parent_post is used only if it has an id. For other topics it is
    // enough that it exists.
    if (dynamic && hasId(record->to_post)) {
        sourceName = record->to_post->user_name;
        sourceStatus = record->to_post->status;
    } else if (hasId(record->parent_post) || (!dynamic && record->parent_post)) {
        sourceName = record->parent_post->user_name;
        sourceStatus = record->parent_post->status;
    } else {
        // Neither comment is known: the quote keeps what the row showed before.
        hasSource = false;
    }
    if (hasSource) {
        m_referencedLabel->setText(kCommentRowQuoteFormat.arg(sourceName, measured));
        // Any status but "1", an empty one included, mutes the quote: 12 points instead of 15, and
        // the T2 colour. Font and colour are set in both cases because a reused label may still
        // have the other look.
        m_quoteMuted = sourceStatus != kCommentRowNormalStatus;
        m_referencedLabel->setFont(ui::Font::systemFont(m_quoteMuted ? kCommentRowMutedFont : kCommentRowFont));
        kxconfig::setConfigText(m_referencedLabel, m_quoteMuted ? kCommentRowMutedQuoteKey : kCommentRowQuoteKey);
    }
    const ui::Rect quote = m_referencedLabel->frame();
    // The bar is centred on the quote and then moved down by 2. A quote at y 100 that is 36 high
    // gets a 30-point bar at 100 + 18 + 2 - 15 = 105; one 18 high gets 25 points at 100 + 9 + 2 -
    // 12.5 = 98.5.
    const double bar = quote.height() > kCommentRowTallQuote ? kCommentRowTallBar : kCommentRowShortBar;
    m_commendLine->setFrame(ui::Rect(kCommentRowTextX + kCommentRowBarX,
                                     quote.y() + quote.height() / 2 + kCommentRowBarShift - bar / 2,
                                     kCommentRowBarWidth, bar));
}

void MyCommentListCell::titleTapped()
{
    // A tap without a delegate, or before the first record, does nothing.
    if (m_delegate && m_listData)
        m_delegate->showOrigionContentWithData(m_listData);
}

void MyCommentListCell::userTapped()
{
    if (m_topicClick && m_listData) {
        // Runs a copy, so the block may call setTopicClick while it runs without destroying the
        // function that is being executed.
        const TopicClick block = m_topicClick;
        block(m_listData);
    }
}
