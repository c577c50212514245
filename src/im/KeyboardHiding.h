#pragma once

namespace ui {
class Responder;
}

// A chat screen whose keyboard a tap on one of its rows puts away. Both
// chat screens (the chat and the feedback chat) adopt it, so a row needs to
// know neither of them.
class KeyboardHiding {
public:
    virtual ~KeyboardHiding() = default;
    virtual void hiddenKeyBoard() = 0;

    // Sends hiddenKeyBoard() to every responder from `from` to the end of
    // its chain that adopts this interface.
    static void hideAlong(const ui::Responder *from);
};
