#pragma once

#include "comment/model/KXEmoji.h"

#include "ui/View.h"
#include "ui/scroll/ScrollViewDelegate.h"
#include "ui/text/TextRange.h"

#include <QObject>
#include <QPointer>
#include <QString>

class FaceButton;

namespace ui {
class Button;
class PageControl;
class ScrollView;
class TextField;
class TextView;
}

// The paged keyboard of faces: one face set as pages of 7 x 3 keys, a page
// indicator and a delete key. It edits the text view (and optionally the text
// field) it is bound to: a face key types its code ("[微笑]") at the
// remembered caret, the delete key removes a whole code of the loaded set or
// one character before it. With the limit on, a text holds at most 8 codes.
//
// The caret is remembered from whichever text view last ended editing, so
// the position survives the text view handing the focus to the board.
class FaceBoard : public ui::View, public ui::ScrollViewDelegate {
    Q_OBJECT

public:
    // As wide as the screen.
    FaceBoard();
    // Both load set 0, switch the limit on and start following the end of
    // editing of every text view. Whatever the frame, the board ends up as
    // wide as the screen and Height high.
    explicit FaceBoard(const ui::Rect &frame);
    ~FaceBoard() override;

    // 0: the 33 faces (KXEmoji::emojiType1), 1: the 16 pictures
    // (emojiType2). Any other value is stored but keeps the loaded set. Sets
    // the size and rebuilds the pages.
    int type() const { return m_type; }
    void setType(int type);
    // The loaded set: code -> picture name.
    const KXEmoji::CodeTable &faceMap() const { return m_faceMap; }

    bool limitFaceNum() const { return m_limitFaceNum; }
    void setLimitFaceNum(bool on) { m_limitFaceNum = on; }
    ui::TextView *inputTextView() const;
    void setInputTextView(ui::TextView *textView);
    ui::TextField *inputTextField() const;
    void setInputTextField(ui::TextField *textField);
    // Where the next face goes (only the location counts). Callers reset it
    // to (0, 0) when they empty their text.
    ui::TextRange selectRange() const { return m_selectRange; }
    void setSelectRange(ui::TextRange range) { m_selectRange = range; }
    // Weak; told through FaceBoardDelegate when it derives from it.
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    // Builds the pages of the loaded set anew.
    void reloadData();
    // A face key's tap: types its code.
    void faceButton(FaceButton *key);
    // The delete key's tap.
    void backFace();
    // Whether one more face code (whichever) may go into the text view;
    // shows the toast "最多能输入8个表情" when it already holds MaxFaces codes
    // (names between "[" and "]" that are codes of the full table).
    bool checkEmojiCount(const QString &code);

    ui::ScrollView *faceView() const { return m_faceView; }
    ui::PageControl *facePageControl() const { return m_facePageControl; }
    ui::Button *delBTN() const { return m_delBTN; }

    static constexpr int Columns = 7;
    static constexpr int Rows = 3;
    static constexpr int FacesPerPage = Columns * Rows;
    static constexpr int MaxFaces = 8;
    static constexpr double Height = 177;

    // ui::ScrollViewDelegate: the page indicator follows a settled scroll.
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView &scrollView, bool willDecelerate) override;

private:
    void pageControlDidChange();
    void followScroll(const ui::ScrollView &scrollView);
    void tellDelegate();
    int countEmoji(const QString &text) const;

    int m_type = 0;
    KXEmoji::CodeTable m_faceMap;
    bool m_limitFaceNum = false;
    QPointer<ui::TextView> m_inputTextView;
    QPointer<ui::TextField> m_inputTextField;
    ui::TextRange m_selectRange;
    QPointer<QObject> m_delegate;
    ui::ScrollView *m_faceView = nullptr;
    ui::PageControl *m_facePageControl = nullptr;
    ui::Button *m_delBTN = nullptr;
};
