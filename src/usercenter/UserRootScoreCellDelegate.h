#pragma once

class UserRootScoreCell;

// What the currency row reports; both are optional: the row asks for
// neither when its delegate leaves them as they are here.
class UserRootScoreCellDelegate {
public:
    virtual ~UserRootScoreCellDelegate() = default;
    // The balance button; returns false when the delegate does not answer it.
    virtual bool userRootScoreCellDidClickScore(UserRootScoreCell *) { return false; }
    // The help button; returns false when the delegate does not answer it.
    virtual bool userRootScoreCellDidClickPlay(UserRootScoreCell *) { return false; }
};
