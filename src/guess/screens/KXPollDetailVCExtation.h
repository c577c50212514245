#pragma once

// Optional hooks of the older betting screen, each its own interface: the
// screen sends one only when it also derives from that interface. Nothing
// in the application implements them.
class KXPollDetailVCInitAndDealloc {
public:
    virtual ~KXPollDetailVCInitAndDealloc() = default;
    // Yes as the screen is about to appear and after it put up a share
    // sheet; no before it pushes a currency screen or puts up a share sheet.
    virtual void pollDetailVCInitAndDealloc(bool on) = 0;
};

class KXPollDetailVCGameData {
public:
    virtual ~KXPollDetailVCGameData() = default;
    // Sent with 0 once a bet record has loaded.
    virtual void getGameDatawithType(int type) = 0;
};
