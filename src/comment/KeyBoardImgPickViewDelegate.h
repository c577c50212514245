#pragma once

// What the picture strip tells its owner. Its one message is optional: a
// delegate that also derives from KeyBoardImgSend hears the send button;
// the strip asks with dynamic_cast.
class KeyBoardImgPickViewDelegate {
public:
    virtual ~KeyBoardImgPickViewDelegate() = default;
};

// The strip's send button was tapped.
class KeyBoardImgSend {
public:
    virtual ~KeyBoardImgSend() = default;
    virtual void keyBoardImgSend() = 0;
};
