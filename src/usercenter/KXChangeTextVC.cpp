/*
 * Edits a short text of a shared record on one screen and hands the result back through that
 * record, with no callback to the caller. The controls are built once when the view loads, and the
 * field is refilled from the record on each appearance. A typed change passes the length check,
 * which may put in a shortened text itself; the confirm button checks the length again, writes and
 * goes back.
 */
#include "usercenter/KXChangeTextVC.h"

#include "usercenter/RecordValueForKey.h"

#include "network/KBaseContent.h"
#include "core/kxconfig.h"

#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextLengthLimit.h"
#include "ui/controls/TextView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

#include <utility>

namespace {

const QString kChangeTextTitle = QStringLiteral("个性签名");
const QString kChangeTextSend = QStringLiteral("确定");
const QString kChangeTextSignatureKey = QStringLiteral("signature");
const QString kChangeTextBackground = QStringLiteral("whiteCellBackground");
const QString kChangeTextSendStyle = QStringLiteral("BT1");
constexpr double kChangeTextMargin = 10;
constexpr double kChangeTextTop = 15;
constexpr double kChangeTextHeight = 100;
constexpr double kChangeTextSendHeight = 40;
constexpr double kChangeTextSendGap = 20;
constexpr double kChangeTextCorner = 2;
constexpr double kChangeTextCaps = 5;
constexpr double kChangeTextFontSize = 15;

} // namespace

// The record is shared, not copied: onDone writes into the caller's own object, which stays alive
// at least as long as this editor. A null record is allowed and gives an empty field whose text is
// stored nowhere.
KXChangeTextVC::KXChangeTextVC(std::shared_ptr<KBaseContent> obj, QString key)
    : m_obj(std::move(obj))
    , m_key(std::move(key))
{
}

KXChangeTextVC::~KXChangeTextVC() = default;

void KXChangeTextVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kChangeTextTitle);
    const double width = view()->bounds().width();
    const ui::Rect area(kChangeTextMargin, kChangeTextTop, width - 2 * kChangeTextMargin, kChangeTextHeight);
    m_textBG = new ui::ImageView(area);
    m_textBG->setAutoresizingMask(ui::FlexibleWidth);
    view()->addSubview(m_textBG);
    // Takes the same rectangle as the background picture and is added after it, so the picture
    // shows through the clear background. In a view 320 wide both are 300 by 100 at (10, 15), and
    // the button starts at y = 15 + 100 + 20 = 135.
    m_textView = new ui::TextView(area);
    m_textView->setAutoresizingMask(ui::FlexibleWidth);
    m_textView->setBackgroundColor(Qt::transparent);
    m_textView->setFont(ui::Font::systemFont(kChangeTextFontSize));
    m_textView->setShouldChangeText(
        this, [this](ui::TextRange range, const QString &text) { return textViewShouldChangeTextInRange(range, text); });
    view()->addSubview(m_textView);
    m_sendBTN = new ui::Button(
        ui::Rect(kChangeTextMargin, area.maxY() + kChangeTextSendGap, area.width(), kChangeTextSendHeight));
    m_sendBTN->setAutoresizingMask(ui::FlexibleWidth);
    m_sendBTN->setTitle(kChangeTextSend, ui::ControlStateNormal);
    kxconfig::setConfigStyle(m_sendBTN, kChangeTextSendStyle);
    m_sendBTN->addTarget(ui::TouchUpInside, this, [this] { onDone(); });
    view()->addSubview(m_sendBTN);
}

void KXChangeTextVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    m_textView->setText(m_obj ? recordValueForKey(*m_obj, kChangeTextSignatureKey) : QString());
    m_textView->becomeFirstResponder();
    m_sendBTN->setCornerRadius(kChangeTextCorner);
    m_textBG->setImage(ui::imageNamed(kChangeTextBackground)
                           .stretchable(ui::EdgeInsets(kChangeTextCaps, kChangeTextCaps, kChangeTextCaps, kChangeTextCaps)));
}

bool KXChangeTextVC::textViewShouldChangeTextInRange(ui::TextRange range, const QString &replacement)
{
    const QString text = m_textView->text();
    // The text can already be over the limit, since viewWillAppear puts in the stored signature
    // uncut; the edit is then dropped and the old text is shortened.
    if (text.size() > MaxLength) {
        m_textView->setText(ui::TextLengthLimit::truncated(text, MaxLength));
        return false;
    }
    if (text.size() - range.length + replacement.size() <= MaxLength)
        return true;
    // The front of the insertion that still fits, in whole characters.
    const QString head = ui::TextLengthLimit::truncated(replacement, MaxLength - int(text.size() - range.length));
    if (!head.isEmpty()) {
        // With 18 units in the field and 5 pasted at the caret, 2 fit: they are spliced in here,
        // the caret moves behind them, and false keeps the view from inserting the paste as well.
        m_textView->setText(text.left(range.location) + head + text.mid(range.location + range.length));
        m_textView->setSelectedRange(ui::TextRange(int(range.location + head.size()), 0));
    }
    return false;
}

void KXChangeTextVC::onDone()
{
    const QString text = m_textView->text();
    // A stored signature that was never edited has not passed the typing check, so the limit is
    // tested again before anything is written.
    if (text.size() > MaxLength) {
        ui::Toast::showInfo(TooLongText);
        return;
    }
    if (m_obj)
        setRecordValueForKey(*m_obj, m_key, text);
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
