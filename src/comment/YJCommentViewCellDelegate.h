#pragma once

// What a counted button of the comment bar tells its bar: the cell was
// tapped, with the cell's code (1 like, 2 dislike, 3 comment).
class YJCommentViewCellDelegate {
public:
    virtual ~YJCommentViewCellDelegate() = default;
    virtual void onBtnClicked(int cellBtnType) = 0;
};
