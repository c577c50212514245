#pragma once

// The send button of the emoji panel was tapped. Optional: the panel calls
// its send delegate only when the delegate derives from this.
class KXFaceBoardDelegate {
public:
    virtual ~KXFaceBoardDelegate() = default;
    virtual void KXFaceBoardSend() = 0;
};
