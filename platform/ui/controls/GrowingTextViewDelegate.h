#pragma once

#include "ui/text/TextRange.h"

#include <QString>

namespace ui {

class GrowingTextView;

// What a growing text view tells its owner. Every call is optional: the
// defaults allow every edit and do nothing, so a delegate overrides only the
// calls it cares about.
//
// Order of a typed edit: shouldChangeTextInRange, then (when allowed)
// willChangeHeight (only when the height changes), then didChange. Order of
// a return key: growingTextViewShouldReturn first; when it takes the return
// (true) nothing is typed and shouldChangeTextInRange is not asked.
class GrowingTextViewDelegate {
public:
    virtual ~GrowingTextViewDelegate() = default;

    virtual bool growingTextViewShouldBeginEditing(GrowingTextView &) { return true; }
    virtual bool growingTextViewShouldEndEditing(GrowingTextView &) { return true; }
    virtual void growingTextViewDidBeginEditing(GrowingTextView &) {}
    virtual void growingTextViewDidEndEditing(GrowingTextView &) {}

    // Whether replacing `range` of the text by `replacement` goes ahead;
    // false takes the edit back.
    virtual bool growingTextViewShouldChangeTextInRange(GrowingTextView &, TextRange /*range*/,
                                                        const QString & /*replacement*/)
    {
        return true;
    }
    // After an accepted edit (typed, pasted, deleted), not after setText.
    virtual void growingTextViewDidChange(GrowingTextView &) {}

    // The return key: true takes it as a command (no line break is typed),
    // false types the line break as any other edit.
    virtual bool growingTextViewShouldReturn(GrowingTextView &) { return false; }

    // Just before the view takes the new height (its frame still has the old one).
    virtual void growingTextViewWillChangeHeight(GrowingTextView &, double /*height*/) {}
    // Once the new height is set.
    virtual void growingTextViewDidChangeHeight(GrowingTextView &, double /*height*/) {}
};

} // namespace ui
