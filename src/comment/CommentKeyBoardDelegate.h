#pragma once

class CommentKeyBoard;

// What the comment keyboard reports to its owner. One interface whose calls
// all do nothing by default: a delegate overrides the calls it answers, and
// a call it leaves alone is the same as a call it does not answer.
class CommentKeyBoardDelegate {
public:
    virtual ~CommentKeyBoardDelegate() = default;

    // A send request: the return key, the signature layout's confirm
    // button, or the send button of the face panel or of the picture strip.
    virtual void commentKeyboard_sendButtonClickInKeyboard(CommentKeyBoard * /*keyBoard*/) {}
    // The full-screen edit button, after the keyboard has closed.
    virtual void commentKeyboard_fullScreenButtonClickInKeyboard(CommentKeyBoard * /*keyBoard*/) {}
    // The keyboard is closing; `hasText` says whether it still holds text.
    virtual void commentKeyboardDismiss(bool /*hasText*/) {}
};
