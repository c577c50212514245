/*
 * Shows the faces of one code table as pages of keys and edits the attached inputs when keys are
 * tapped. setType picks the table and reloadData rebuilds the pages from it. A tap runs
 * faceButton, which checks the limit and inserts the code; backFace removes the code or character
 * before the caret. Both work at m_selectRange, the board's own note of the caret, taken when a
 * text view ends editing and moved on by the board's edits. Changes to the text view are then
 * reported through tellDelegate.
 */
#include "comment/FaceBoard.h"

#include "comment/FaceBoardDelegate.h"
#include "comment/FaceButton.h"
#include "comment/model/KXEmoji.h"

#include "core/KXAppEngine.h"
#include "core/kxviewlayout.h"

#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"

#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <any>
#include <utility>

namespace {

// The pages: height and content height as parts of the screen width.
constexpr double kFaceBoardPageHeightRatio = 0.61375;
// Lower than the page view, which leaves nothing to scroll up or down: at width 320 the content is
// 190 high in a view of 196.4.
constexpr double kFaceBoardContentHeightRatio = 0.59375;
// Keys: 44 wide, 47 apart in rows from y 3, columns spread over the width
// less the margins of 5 points and one key.
constexpr double kFaceBoardKeySide = 44;
constexpr double kFaceBoardKeyLeft = 5;
constexpr double kFaceBoardKeyTop = 3;
constexpr double kFaceBoardRowPitch = 47;
constexpr double kFaceBoardColumnSpan = 54;
// The page indicator: x and y from the screen width.
constexpr double kFaceBoardDotsXRatio = 0.34375;
constexpr double kFaceBoardDotsTop = 132;
constexpr double kFaceBoardDotsYRatio = 0.03175;
constexpr double kFaceBoardDotsWidth = 100;
constexpr double kFaceBoardDotsHeight = 20;
// The delete key, from the right edge.
constexpr double kFaceBoardDeleteRightInset = 43;
constexpr double kFaceBoardDeleteTop = 141;
constexpr double kFaceBoardDeleteWidth = 38;
constexpr double kFaceBoardDeleteHeight = 28;

const QString kFaceBoardCurrentDotKey = QStringLiteral("B17");
const QString kFaceBoardDotKey = QStringLiteral("B1");
const QString kFaceBoardDeleteImage = QStringLiteral("表情删除");
const QString kFaceBoardDeletePressedImage = QStringLiteral("表情删除-按下");
const QString kFaceBoardLimitToast = QStringLiteral("最多能输入8个表情");

double faceBoardScreenWidth()
{
    return ui::Screen::bounds().width();
}

// The number in a picture name: "emoji12.png" and
// "emojiPic/sp/Expression12.png" are both 12.
int faceBoardPictureNumber(QString picture)
{
    // The order matters: "emoji" goes first, and the second pattern is what then remains of the
    // longer path. A name that leaves no plain number gives 0 and sorts to the front.
    return picture.remove(QStringLiteral("emoji"))
        .remove(QStringLiteral("Pic/sp/Expression"))
        .remove(QStringLiteral(".png"))
        .toInt();
}

QStringList faceBoardOrderedCodes(const KXEmoji::CodeTable &map)
{
    QStringList codes = map.keys();
    std::sort(codes.begin(), codes.end(), [&](const QString &a, const QString &b) {
        // Compared as numbers, so picture 2 comes before picture 10, which text order would
        // reverse. Equal numbers fall back to the code itself, which keeps the order the same on
        // each rebuild.
        const int na = faceBoardPictureNumber(map.value(a));
        const int nb = faceBoardPictureNumber(map.value(b));
        return na != nb ? na < nb : a < b;
    });
    return codes;
}

// Where the last user-perceived character of the text begins: a surrogate
// pair, a keycap, a flag, a variation or modifier sequence or a joined
// family all go as one.
qsizetype faceBoardLastCharacterStart(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(text.size());
    const qsizetype start = finder.toPreviousBoundary();
    // A negative result means there is no earlier boundary, and then one code unit is taken. The
    // text must not be empty; backFace returns before calling this with an empty head.
    return start < 0 ? text.size() - 1 : start;
}

} // namespace

FaceBoard::FaceBoard()
    : FaceBoard(ui::Rect(0, 0, faceBoardScreenWidth(), Height))
{
}

FaceBoard::FaceBoard(const ui::Rect &frame)
    : ui::View(frame)
{
    if (m_faceMap.isEmpty())
        setType(0);
    m_limitFaceNum = true;
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(ui::TextView::TextDidEndEditingNotification), QVariant(), nullptr,
        [this](const fnd::Notification &notification) {
            // The cast lets only a ui::TextView through; another kind of sender leaves the noted
            // caret alone.
            if (auto *textView = qobject_cast<ui::TextView *>(notification.object.value<QObject *>()))
                m_selectRange = textView->selectedRange();
        });
}

FaceBoard::~FaceBoard()
{
    // Text views end editing while their windows go; none may reach a board
    // that is half gone.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_faceView)
        m_faceView->setDelegate(nullptr);
}

ui::TextView *FaceBoard::inputTextView() const
{
    return m_inputTextView;
}

void FaceBoard::setInputTextView(ui::TextView *textView)
{
    m_inputTextView = textView;
}

ui::TextField *FaceBoard::inputTextField() const
{
    return m_inputTextField;
}

void FaceBoard::setInputTextField(ui::TextField *textField)
{
    m_inputTextField = textField;
}

void FaceBoard::setType(int type)
{
    // Only the origin of the old frame survives; width and height are set anew from the screen and
    // Height.
    const ui::Rect old = frame();
    setFrame(ui::Rect(old.x(), old.y(), faceBoardScreenWidth(), Height));
    m_type = type;
    // Other values keep the table already loaded, though m_type takes them and the pages are still
    // rebuilt.
    if (type == 0)
        m_faceMap = KXEmoji::emojiType1();
    else if (type == 1)
        m_faceMap = KXEmoji::emojiType2();
    reloadData();
}

void FaceBoard::reloadData()
{
    const double width = faceBoardScreenWidth();
    if (m_faceView) {
        // Cut off first, so that a view on its way out cannot report scrolling to the board.
        m_faceView->setDelegate(nullptr);
        m_faceView->removeFromSuperview();
    }
    // Integer division plus one: a full last page still gets an empty one after it.
    const int pages = int(m_faceMap.size()) / FacesPerPage + 1;
    m_faceView = new ui::ScrollView(ui::Rect(0, 0, width, width * kFaceBoardPageHeightRatio));
    m_faceView->setPagingEnabled(true);
    m_faceView->setShowsHorizontalScrollIndicator(false);
    m_faceView->setShowsVerticalScrollIndicator(false);
    m_faceView->setDelegate(this);
    m_faceView->setContentSize(ui::Size(pages * width, width * kFaceBoardContentHeightRatio));

    const QStringList codes = faceBoardOrderedCodes(m_faceMap);
    // The first key starts at x 5 and the last ends 5 short of the right edge: 5 + (width - 54) +
    // 44 = width - 5. The division needs at least two columns.
    const double columnPitch = (width - kFaceBoardColumnSpan) / (Columns - 1);
    for (int i = 0; i < codes.size(); ++i) {
        // Codes fill a page row by row before the next page starts. With more than one row to a
        // page, i = FacesPerPage + Columns lands on the second page, second row, first column.
        const int page = i / FacesPerPage;
        const int slot = i % FacesPerPage;
        const int column = slot % Columns;
        const int row = slot / Columns;
        const ui::Image picture = ui::imageNamed(m_faceMap.value(codes[i]));
        const ui::Size pictureSize = picture.size();
        // Keys keep the 44 width and take their height from the picture: one of 60 by 30 gives 22
        // and is moved down (44 - 22) / 2 = 11 to sit centred in its row. A picture without width
        // gives a square key and avoids a division by zero.
        const double height = pictureSize.width > 0 ? kFaceBoardKeySide * pictureSize.height / pictureSize.width
                                                    : kFaceBoardKeySide;
        auto *key = new FaceButton(ui::Rect(page * width + kFaceBoardKeyLeft + column * columnPitch,
                                            kFaceBoardKeyTop + kFaceBoardRowPitch * row
                                                + (kFaceBoardKeySide - height) / 2,
                                            kFaceBoardKeySide, height));
        // The key already has the picture's proportions, so filling it does not distort the face.
        key->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Fill);
        key->setContentVerticalAlignment(ui::ContentVerticalAlignment::Fill);
        key->imageView()->setContentMode(ui::ContentMode::ScaleToFill);
        key->setImage(picture, ui::ControlStateNormal);
        kxviewlayout::setCustomObj(key, std::any(codes[i]));
        // The cast holds because this action is added only to the FaceButton made just above.
        key->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) {
            faceButton(static_cast<FaceButton *>(&sender));
        });
        m_faceView->addSubview(key);
    }
    // The pages go in before the indicator and the delete key, which lie over them: at width 320
    // the pages reach down to 196.4, while the delete key spans y 141 to 169.
    addSubview(m_faceView);

    // Kept across rebuilds, unlike the pages. Its action is added only when it is made; adding it
    // on each rebuild would run pageControlDidChange several times for one change. The delete key
    // below follows the same rule.
    if (!m_facePageControl) {
        m_facePageControl = new ui::PageControl();
        m_facePageControl->addTarget(ui::ValueChanged, this, [this] { pageControlDidChange(); });
    }
    // The last term of y is two thirds of what a column's share of the width has beyond a key, so
    // the dots move down on wider screens.
    m_facePageControl->setFrame(
        ui::Rect(width * kFaceBoardDotsXRatio,
                 kFaceBoardDotsTop + width * kFaceBoardDotsYRatio + (width / Columns - kFaceBoardKeySide) / 0.75 * 0.5,
                 kFaceBoardDotsWidth, kFaceBoardDotsHeight));
    m_facePageControl->setNumberOfPages(pages);
    // Matches the new scroll view, which starts at its first page.
    m_facePageControl->setCurrentPage(0);
    m_facePageControl->setCurrentPageIndicatorTintColor(KXAppEngine::colorForColorKey(kFaceBoardCurrentDotKey));
    m_facePageControl->setPageIndicatorTintColor(KXAppEngine::colorForColorKey(kFaceBoardDotKey));
    addSubview(m_facePageControl);

    if (!m_delBTN) {
        m_delBTN = new ui::Button(ui::Button::Type::Custom);
        m_delBTN->addTarget(ui::TouchUpInside, this, [this] { backFace(); });
    }
    m_delBTN->setFrame(ui::Rect(width - kFaceBoardDeleteRightInset, kFaceBoardDeleteTop, kFaceBoardDeleteWidth,
                                kFaceBoardDeleteHeight));
    m_delBTN->setImage(ui::imageNamed(kFaceBoardDeleteImage), ui::ControlStateNormal);
    m_delBTN->setImage(ui::imageNamed(kFaceBoardDeletePressedImage), ui::ControlStateSelected);
    // The pressed picture also while the finger is down, which is what it shows.
    m_delBTN->setImage(ui::imageNamed(kFaceBoardDeletePressedImage), ui::ControlStateHighlighted);
    addSubview(m_delBTN);
}

void FaceBoard::faceButton(FaceButton *key)
{
    const QString code = key ? key->faceCode() : QString();
    if (code.isEmpty())
        return;
    // The count comes last because it shows a toast when it refuses: it runs only for a known face
    // and only while the limit is on.
    if (KXEmoji::checkEmoji(code) && m_limitFaceNum && !checkEmojiCount(code))
        return;
    if (m_inputTextField)
        m_inputTextField->setText(m_inputTextField->text() + code);
    // A text field has had the code appended at its end by now, without regard to the caret. With
    // no text view the work stops here and the delegate is not told.
    if (!m_inputTextView)
        return;
    QString text = m_inputTextView->text();
    const int location = m_selectRange.location;
    // Also covers an empty text with the caret at 0.
    if (location == text.size()) {
        text += code;
        m_selectRange.location = int(text.size());
    } else if (location >= 0 && location < text.size()) {
        // With "abcd", the caret at 2 and the code "[x]", the text becomes "ab[x]cd" and the caret
        // 5, so the next face follows this one.
        text.insert(location, code);
        m_selectRange.location = location + int(code.size());
    } else {
        // A caret past the end points nowhere in this text.
        return;
    }
    m_inputTextView->setText(text);
    tellDelegate();
}

void FaceBoard::backFace()
{
    // With both inputs attached, the text view supplies the text and the result is written to
    // both.
    const QString source = m_inputTextView ? m_inputTextView->text()
                           : m_inputTextField ? m_inputTextField->text()
                                              : QString();
    const int location = m_selectRange.location;
    QString head = source;
    QString tail;
    // A caret outside the text, or at its end, leaves the whole text as head, so deletion works
    // from the end. A caret at 0 before some text leaves head empty, and nothing is deleted.
    if (location >= 0 && location < source.size()) {
        head = source.left(location);
        tail = source.mid(location);
    }
    if (head.isEmpty())
        return;

    // The longest matching code wins, so that a code which ends in another goes whole: with "b]"
    // and "[ab]" both in the table, a head ending in "[ab]" loses four characters, not two.
    qsizetype codeLength = 0;
    for (auto it = m_faceMap.keyBegin(); it != m_faceMap.keyEnd(); ++it)
        if (head.endsWith(*it))
            codeLength = std::max(codeLength, it->size());
    head.chop(codeLength > 0 ? codeLength : head.size() - faceBoardLastCharacterStart(head));
    // The caret stays where the deletion took place: "ab[x]cd" with the caret at 5 and "[x]" in
    // the table becomes "abcd" with the caret at 2.
    m_selectRange.location = int(head.size());

    const QString result = head + tail;
    if (m_inputTextField)
        m_inputTextField->setText(result);
    if (m_inputTextView) {
        m_inputTextView->setText(result);
        tellDelegate();
    }
}

bool FaceBoard::checkEmojiCount(const QString & /*code*/)
{
    const QString text = m_inputTextView ? m_inputTextView->text() : QString();
    // Counted before the new code goes in, so the text can reach MaxFaces but not pass it.
    if (countEmoji(text) < MaxFaces)
        return true;
    ui::Toast::showInfo(kFaceBoardLimitToast);
    return false;
}

int FaceBoard::countEmoji(const QString &text) const
{
    // Only a name between a "[" and the next "]" is a code: plain words that
    // happen to spell a face's name are not.
    int count = 0;
    const QStringList pieces = text.split(QLatin1Char('['));
    // Starts at 1 because the first piece is what stands before any "[". For "a[x][y" the pieces
    // are "a", "x]" and "y": "[x]" counts if it is a known face, and "y" has no closing bracket.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype close = pieces[i].indexOf(QLatin1Char(']'));
        if (close >= 0 && KXEmoji::checkEmoji(QLatin1Char('[') + pieces[i].left(close) + QLatin1Char(']')))
            ++count;
    }
    return count;
}

void FaceBoard::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    followScroll(scrollView);
}

void FaceBoard::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate)
{
    // A drag that glides on is left to scrollViewDidEndDecelerating, when the offset has settled.
    // One that stops at once has no such later call and is handled here.
    if (!willDecelerate)
        followScroll(scrollView);
}

void FaceBoard::pageControlDidChange()
{
    // The reverse of followScroll: page 2 at width 320 scrolls to x 640.
    if (m_faceView)
        m_faceView->setContentOffset(ui::Point(m_facePageControl->currentPage() * faceBoardScreenWidth(), 0), true);
}

void FaceBoard::followScroll(const ui::ScrollView &scrollView)
{
    // The conversion cuts the fraction off: at width 320 an offset of 640 is page 2, and 480 is
    // still page 1.
    if (m_facePageControl && &scrollView == m_faceView)
        m_facePageControl->setCurrentPage(int(scrollView.contentOffset().x / faceBoardScreenWidth()));
}

void FaceBoard::tellDelegate()
{
    // The cast gives null both when there is no delegate and when the one set is not a
    // FaceBoardDelegate; the call is then left out.
    if (auto *delegate = dynamic_cast<FaceBoardDelegate *>(m_delegate.data()))
        delegate->textViewDidChange(m_inputTextView);
}
