#pragma once

#include <QString>

// The chat screen's side of the input bar. Every call is optional: the bar
// sends only those respondsTo...() admits.
class MyChatToolBarViewDelegate {
public:
    virtual ~MyChatToolBarViewDelegate() = default;
    // The whole text, on the return key or the emoji board's send button;
    // the bar empties its field right after.
    virtual void sendText(const QString &text) { (void)text; }
    // The bar's new total height, after every change of its frame.
    virtual void didChangeToolBarHight(double height) { (void)height; }

    virtual bool respondsToSendText() const { return false; }
    virtual bool respondsToDidChangeToolBarHight() const { return false; }
};
