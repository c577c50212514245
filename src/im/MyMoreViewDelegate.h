#pragma once

// The screen's side of the more panel. Both calls are optional: the panel
// sends only those respondsTo...() admits.
class MyMoreViewDelegate {
public:
    virtual ~MyMoreViewDelegate() = default;
    virtual void moreViewPhotoAction() {}
    virtual void moreViewCameraAction() {}
    virtual bool respondsToPhotoAction() const { return false; }
    virtual bool respondsToCameraAction() const { return false; }
};
