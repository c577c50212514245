#pragma once

#include <QString>

// The task screen's own answers to a task's jump text and its alias. Both
// are optional: the screen sends each only when it also derives from that
// message's interface, and falls back to its built-in rules otherwise.
class KXMyTaskJumpDelegate {
public:
    virtual ~KXMyTaskJumpDelegate() = default;
};

class KXMyTaskJumping {
public:
    virtual ~KXMyTaskJumping() = default;
    virtual void jumpToCorrespondingViewControllerWithIdentifier(const QString &identifier) = 0;
};

class KXMyTaskIllustrating {
public:
    virtual ~KXMyTaskIllustrating() = default;
    virtual void showTaskIllustrateWithIdentifier(const QString &identifier) = 0;
};
