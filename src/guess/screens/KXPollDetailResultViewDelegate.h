#pragma once

// The owner of a poll result view. Its one message is optional: a view sends
// it only to an owner that also derives from KXPollDetailResultViewTouching.
class KXPollDetailResultViewDelegate {
public:
    virtual ~KXPollDetailResultViewDelegate() = default;
};

// A tap in a result view, as its action code (0 stake board, 1 earnings
// board, 2 continue, 3 retry, 4 share the win, 5 invite, 6 more currency,
// 7 go guessing).
class KXPollDetailResultViewTouching {
public:
    virtual ~KXPollDetailResultViewTouching() = default;
    virtual void onPollDetailViewTouchAction(unsigned action) = 0;
};
