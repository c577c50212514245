#pragma once

#include "comment/FaceBoardDelegate.h"

#include "core/KXThemeProtocol.h"
#include "ui/View.h"

#include <QObject>
#include <QPointer>

#include <vector>

class FaceBoard;

namespace ui {
class Button;
class Control;
class TextView;
}

// The emoji panel that stands in for the system keyboard while the user
// picks faces: a face board over a strip with the face tab and the send
// button "发送". It binds the board to the text being edited, takes back the
// faces that make the text longer than maxLength, passes the board's text
// changes on and reports send taps.
class KXFaceboard : public ui::View, public FaceBoardDelegate, public KXThemeProtocol {
    Q_OBJECT

public:
    // A new panel, built (the caller owns it until it adds it to a view).
    static KXFaceboard *faceboard();

    // Screen wide and Height high; stretches in width and keeps its top edge.
    KXFaceboard();
    ~KXFaceboard() override;

    // The face board on top of the panel.
    FaceBoard *faceBoard() const { return m_faceBoard; }
    // The strip under the board that holds the tab and the send button.
    ui::View *bottomView() const { return m_bottomView; }
    ui::Button *faceBtn() const { return m_faceBtn; }
    ui::Button *sendBtn() const { return m_sendBtn; }
    const std::vector<ui::Button *> &tabButtons() const { return m_tabs; }

    // Kept weakly here; the board gets it too and types into it.
    ui::TextView *inputTextView() const;
    void setInputTextView(ui::TextView *textView);
    // The most UTF-16 units the text may hold after a face; 140 by default.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    // Weak; told of the board's text changes when it derives from
    // FaceBoardDelegate.
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    // Weak; told of send taps when it derives from KXFaceBoardDelegate.
    QObject *sendDelegate() const { return m_sendDelegate; }
    void setSendDelegate(QObject *delegate) { m_sendDelegate = delegate; }

    // The tabs' action: shows the tab's face set and selects only that tab.
    void onChangeInputBoard(ui::Button *tab);
    // The send button's action.
    void onSendInputBoard(ui::Control *sender = nullptr);

    // FaceBoardDelegate: caps the length, then passes the change on.
    void textViewDidChange(ui::TextView *textView) override;
    // KXThemeProtocol
    void viewSwitchTheme() override;

    static constexpr double Height = 221;
    static constexpr int FaceTabTag = 1000;
    static constexpr int DefaultMaxLength = 140;

private:
    void layoutPanel();

    FaceBoard *m_faceBoard = nullptr;
    ui::View *m_bottomView = nullptr;
    ui::Button *m_faceBtn = nullptr;
    ui::Button *m_sendBtn = nullptr;
    std::vector<ui::Button *> m_tabs;
    QPointer<ui::TextView> m_inputTextView;
    QPointer<QObject> m_delegate;
    QPointer<QObject> m_sendDelegate;
    int m_maxLength = DefaultMaxLength;
    bool m_trimming = false;
};
