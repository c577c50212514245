#pragma once

#include <memory>

class VZPostListData;

// What a comment row asks of its list: show the post or news item the
// comment belongs to (its title button was tapped).
class VZCommendCellDelegate {
public:
    virtual ~VZCommendCellDelegate() = default;
    virtual void showOrigionContentWithData(const std::shared_ptr<VZPostListData> &data) = 0;
};
