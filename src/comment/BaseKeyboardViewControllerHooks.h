#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class CommentKeyBoard;

// What a comment screen (a BaseKeyboardViewController) may answer. Every
// question is optional: the screen derives from the interfaces of those it
// answers, and the base asks with dynamic_cast before each call.

// The comment bar the screen wants, 1 to 6; asked once, when the view loads.
// Another number gets no bar; not answering gets no bar either.
class BaseKeyboardShowComment {
public:
    virtual ~BaseKeyboardShowComment() = default;
    virtual int showComment() = 0;
};

// The bar's like button.
class BaseKeyboardViewLike {
public:
    virtual ~BaseKeyboardViewLike() = default;
    virtual void onKeyboardViewLike() = 0;
};

// The bar's dislike button.
class BaseKeyboardViewUnlike {
public:
    virtual ~BaseKeyboardViewUnlike() = default;
    virtual void onKeyboardViewUnlike() = 0;
};

// The bar's comment-count button.
class BaseKeyboardViewComment {
public:
    virtual ~BaseKeyboardViewComment() = default;
    virtual void onKeyboardViewComment() = 0;
};

// Every send by a logged-in user, before any check: the typed text; the
// share types are always absent from the keyboard.
class BaseKeyboardSendMsg {
public:
    virtual ~BaseKeyboardSendMsg() = default;
    virtual void onKeyboardSendMsg(const QString &text, const std::optional<QVariantList> &shareTypes) = 0;
};

// Just before the bar's write button opens the keyboard: the place to set
// the reply target for a fresh comment.
class BaseKeyboardWillShow {
public:
    virtual ~BaseKeyboardWillShow() = default;
    virtual void keyBoardWillShow() = 0;
};

// Takes over text-only comments once they passed the checks: the screen
// then sends them its own way, and the base sends nothing.
class BaseKeyboardCommitInputContent {
public:
    virtual ~BaseKeyboardCommitInputContent() = default;
    virtual void commitInputContent(const QString &text, CommentKeyBoard *keyBoard) = 0;
};
