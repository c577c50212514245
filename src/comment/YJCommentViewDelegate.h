#pragma once

#include <QString>

// What the comment bar tells the screen that holds it. Both messages are
// optional: the screen derives from this and from the interfaces below of
// the messages it answers; the bar asks with dynamic_cast.
class YJCommentViewDelegate {
public:
    virtual ~YJCommentViewDelegate() = default;
};

// A tap the screen acts on: 0 the write button (logged in), 1 a like and
// 2 a dislike the bar has applied, 3 the comment button.
class YJCommentViewBtnClicked {
public:
    virtual ~YJCommentViewBtnClicked() = default;
    virtual void onBtnClicked(int code) = 0;
};

// A comment to send. Part of the bar's contract, though the bar itself never
// sends it: screens that write comments through another input answer it.
class YJCommentViewCommentSend {
public:
    virtual ~YJCommentViewCommentSend() = default;
    virtual void onCommentSend(const QString &text) = 0;
};
