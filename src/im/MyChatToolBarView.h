#pragma once

#include "im/MyEmojViewDelegate.h"

#include "core/KXThemeProtocol.h"

#include "foundation/NotificationCenter.h"
#include "ui/View.h"
#include "ui/controls/GrowingTextViewDelegate.h"

#include <QPointer>

class CustomRecordBtn;
class MyChatToolBarViewDelegate;
class MyEmojView;
class MyMoreView;
class MyMoreViewDelegate;
namespace ui {
class Button;
class GrowingTextView;
class ImageView;
}

// The chat's input bar: a strip with a growing text field and the voice,
// emoji and more toggles (the hold-to-talk button in place of the field in
// voice mode), and at most one panel beneath it. It keeps its bottom edge
// where it is while it grows or shrinks, and reports every new height. The
// feedback variant has only the more toggle and the field.
class MyChatToolBarView : public ui::View,
                          public ui::GrowingTextViewDelegate,
                          public MyEmojViewDelegate,
                          public KXThemeProtocol {
    Q_OBJECT

public:
    MyChatToolBarView(const ui::Rect &frame, qint64 chatType);
    // The feedback chat's bar.
    static MyChatToolBarView *initFeedbackToolBarWithFrame(const ui::Rect &frame);
    ~MyChatToolBarView() override;

    qint64 type() const { return m_type; }
    bool isKeyboardShow() const { return m_isKeyboardShow; }
    bool isFeedback() const { return m_feedback; }
    // Weak.
    MyChatToolBarViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MyChatToolBarViewDelegate *delegate) { m_delegate = delegate; }
    // Counted in UTF-16 units; each creator sets it.
    quint64 maxLength() const { return m_maxLength; }
    void setMaxLength(quint64 length) { m_maxLength = length; }

    ui::Button *audioBtn();
    ui::Button *emojBtn();
    ui::Button *moreBtn();
    CustomRecordBtn *recordBtn();
    ui::View *toolBarView();
    MyEmojView *emojView();
    MyMoreView *moreView();
    // The more panel's delegate, also before the panel is made (the panel
    // is made when it is first shown).
    void setMoreViewDelegate(MyMoreViewDelegate *delegate);
    ui::GrowingTextView *inputTextView();
    ui::View *borderView();
    ui::ImageView *inputTextBg();
    ui::View *buttomView() const { return m_buttomView; }

    // A toggle's tap, by its tag.
    void btnAction(ui::Button *sender);
    // Back at rest: no keyboard, no panel, no toggle, the field shown.
    bool endEditing(bool force);
    // Attaches the panel (or none) beneath the strip and sets the height for it.
    void updateButtomView(ui::View *panel);
    void updateBottomHeight(double bottomHeight);

    // ui::GrowingTextViewDelegate
    bool growingTextViewShouldBeginEditing(ui::GrowingTextView &view) override;
    bool growingTextViewShouldChangeTextInRange(ui::GrowingTextView &view, ui::TextRange range,
                                                const QString &replacement) override;
    void growingTextViewDidChange(ui::GrowingTextView &view) override;
    bool growingTextViewShouldReturn(ui::GrowingTextView &view) override;
    void growingTextViewWillChangeHeight(ui::GrowingTextView &view, double height) override;
    // Colour keys and pictures of the current theme.
    void viewSwitchTheme() override;
    // MyEmojViewDelegate
    void sendEmoj() override;
    void emojTextViewDidChanged(ui::TextView *textView) override;

    // The longest prefix of `text` of at most `units` UTF-16 units that ends
    // between two characters (never inside a surrogate pair or a cluster).
    static QString cutToWholeCharacters(const QString &text, qsizetype units);

    static constexpr double StripHeight = 46;
    static constexpr double EmojHeight = 217;
    static constexpr double MoreHeight = 216;
    static constexpr int AudioTag = 2001;
    static constexpr int EmojTag = 2002;
    static constexpr int MoreTag = 2003;

private:
    MyChatToolBarView(const ui::Rect &frame, qint64 chatType, bool feedback);
    void build();
    void setSubviewsLayout();
    void observeKeyboard();
    void keyboardWillChangeFrame(const fnd::Notification &n);
    void keyboardWillHide(const fnd::Notification &n);
    void showTextField(bool shown);
    void placePanels();
    void sendWholeText();
    void applyLengthLimit();
    void tellHeight();
    bool panelToggleSelected() const;
    ui::Button *makeToggle(int tag, const QString &normal, const QString &highlighted);

    qint64 m_type = 1;
    bool m_feedback = false;
    bool m_isKeyboardShow = false;
    MyChatToolBarViewDelegate *m_delegate = nullptr;
    ui::Button *m_audioBtn = nullptr;
    ui::Button *m_emojBtn = nullptr;
    ui::Button *m_moreBtn = nullptr;
    CustomRecordBtn *m_recordBtn = nullptr;
    ui::View *m_toolBarView = nullptr;
    MyEmojView *m_emojView = nullptr;
    MyMoreView *m_moreView = nullptr;
    MyMoreViewDelegate *m_moreViewDelegate = nullptr;
    quint64 m_maxLength = 500;
    ui::GrowingTextView *m_inputTextView = nullptr;
    ui::View *m_borderView = nullptr;
    ui::ImageView *m_inputTextBg = nullptr;
    QPointer<ui::View> m_buttomView;
    QList<fnd::NotificationCenter::Token> m_tokens;
};
