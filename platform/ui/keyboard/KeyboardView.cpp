#include "ui/keyboard/KeyboardView.h"

#include "ui/Event.h"
#include "ui/Responder.h"
#include "ui/Touch.h"
#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"
#include "ui/text/Font.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

namespace ui {

namespace {

const QColor kBackground(209, 212, 217);
const QColor kKey(255, 255, 255);
const QColor kSpecialKey(172, 179, 188);
const QColor kKeyShadow(137, 139, 143);
const QColor kKeyText(0, 0, 0);

constexpr double kRowGap = 12;
constexpr double kKeyGap = 6;
constexpr double kSideInset = 3;
constexpr double kTopInset = 10;
constexpr double kKeyRadius = 5;
constexpr double kLetterSize = 22;
constexpr double kLabelSize = 16;

const QStringList kLetterRows = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
const QStringList kPadKeys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", "⌫"};

void drawKey(QPainter &painter, const QRectF &rect, const QColor &fill, const QString &label, double textSize)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kKeyShadow);
    painter.drawRoundedRect(rect.translated(0, 1), kKeyRadius, kKeyRadius);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, kKeyRadius, kKeyRadius);
    if (label.isEmpty())
        return;
    painter.setPen(kKeyText);
    painter.setFont(Font::systemFont(textSize));
    painter.drawText(rect, Qt::AlignCenter, label);
}

// The keys' rows of the letter layout: key height and the top of the last row.
struct KeyboardViewRows {
    double keyHeight;
    double bottomRowY;
};

KeyboardViewRows keyboardViewRows(const Rect &b)
{
    const int rows = int(kLetterRows.size()) + 1;
    const double keyHeight = (b.height() - kTopInset - kRowGap * rows) / rows;
    return {keyHeight, kTopInset + (keyHeight + kRowGap) * kLetterRows.size()};
}

double keyboardViewSideKeyWidth(const Rect &b)
{
    const double keyWidth = (b.width() - 2 * kSideInset - kKeyGap * 9) / 10;
    return keyWidth * 2.5;
}

// The editor widget of the text input being edited, or null.
QWidget *keyboardViewFocusedEditor()
{
    Responder *responder = Responder::firstResponder();
    if (auto *field = dynamic_cast<TextField *>(responder))
        return field->editor();
    if (auto *text = dynamic_cast<TextView *>(responder); text && text->isEditable())
        return text->editor();
    return nullptr;
}

// The return key pressed and let go in the editor, as the desktop keyboard
// sends it, so the input treats it as its own return key.
void keyboardViewPressReturn(QWidget *editor)
{
    QPointer<QWidget> target(editor);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

KeyboardView::KeyboardView(const Rect &frame)
    : View(frame)
{
    setBackgroundColor(kBackground);
}

KeyboardView::~KeyboardView() = default;

void KeyboardView::setKeyboardType(KeyboardType type)
{
    if (type == m_type)
        return;
    m_type = type;
    setNeedsDisplay();
}

bool KeyboardView::isPad(KeyboardType type)
{
    return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
}

Rect KeyboardView::returnKeyFrame() const
{
    if (isPad(m_type))
        return {};
    const Rect b = bounds();
    const KeyboardViewRows rows = keyboardViewRows(b);
    const double sideWidth = keyboardViewSideKeyWidth(b);
    return {b.width() - kSideInset - sideWidth, rows.bottomRowY, sideWidth, rows.keyHeight};
}

void KeyboardView::touchesEnded(const TouchSet &touches, const Event &)
{
    if (touches.empty())
        return;
    const Rect key = returnKeyFrame();
    if (key.isEmpty() || !key.contains(touches.front()->locationInView(this)))
        return;
    if (QWidget *editor = keyboardViewFocusedEditor())
        keyboardViewPressReturn(editor);
}

void KeyboardView::drawRect(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isPad(m_type))
        drawPad(painter);
    else
        drawLetters(painter);
    painter.restore();
}

void KeyboardView::drawLetters(QPainter &painter) const
{
    const Rect b = bounds();
    const int rows = int(kLetterRows.size()) + 1;
    const double keyHeight = (b.height() - kTopInset - kRowGap * rows) / rows;
    const double keyWidth = (b.width() - 2 * kSideInset - kKeyGap * 9) / 10;
    double y = kTopInset;
    for (int r = 0; r < kLetterRows.size(); ++r) {
        const QString &row = kLetterRows.at(r);
        const double rowWidth = row.size() * keyWidth + (row.size() - 1) * kKeyGap;
        double x = (b.width() - rowWidth) / 2;
        for (const QChar letter : row) {
            drawKey(painter, QRectF(x, y, keyWidth, keyHeight), kKey, letter, kLetterSize);
            x += keyWidth + kKeyGap;
        }
        if (r == kLetterRows.size() - 1) {
            const double specialWidth = (b.width() - rowWidth) / 2 - kSideInset - kKeyGap * 2;
            drawKey(painter, QRectF(kSideInset, y, specialWidth, keyHeight), kSpecialKey, "⇧", kLabelSize);
            drawKey(painter, QRectF(b.width() - kSideInset - specialWidth, y, specialWidth, keyHeight), kSpecialKey,
                    "⌫", kLabelSize);
        }
        y += keyHeight + kRowGap;
    }
    const double sideWidth = keyWidth * 2.5;
    drawKey(painter, QRectF(kSideInset, y, sideWidth, keyHeight), kSpecialKey, "123", kLabelSize);
    drawKey(painter, QRectF(kSideInset + sideWidth + kKeyGap, y, b.width() - 2 * (kSideInset + sideWidth + kKeyGap),
                            keyHeight),
            kKey, "space", kLabelSize);
    drawKey(painter, returnKeyFrame().toQRectF(), kSpecialKey, "return", kLabelSize);
}

void KeyboardView::drawPad(QPainter &painter) const
{
    const Rect b = bounds();
    constexpr int columns = 3, rows = 4;
    const double keyWidth = (b.width() - 2 * kSideInset - kKeyGap * (columns - 1)) / columns;
    const double keyHeight = (b.height() - kTopInset / 2 - kKeyGap * rows) / rows;
    for (int i = 0; i < kPadKeys.size(); ++i) {
        const int row = i / columns, column = i % columns;
        const QRectF rect(kSideInset + column * (keyWidth + kKeyGap), kTopInset / 2 + row * (keyHeight + kKeyGap),
                          keyWidth, keyHeight);
        const QString &label = kPadKeys.at(i);
        if (label.isEmpty())
            continue;
        drawKey(painter, rect, row == rows - 1 && column == 2 ? kSpecialKey : kKey, label, kLetterSize);
    }
}

} // namespace ui
