#pragma once

// What the owner of a PlayerController hears from it.
class KXPlayerVCDelegate {
public:
    virtual ~KXPlayerVCDelegate() = default;

    // Playback failed: the record had nothing to play, or the movie ended in
    // an error. Always on a later turn of the main loop than the call that
    // started it. The owner usually runs VideoCommonApi's play-error flow.
    virtual void playerVCPlayError() = 0;
};
