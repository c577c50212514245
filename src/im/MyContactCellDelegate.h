#pragma once

#include "ui/table/IndexPath.h"

#include <any>

// Told when a contact row's button is tapped, with the row's record and place.
class MyContactCellDelegate {
public:
    virtual ~MyContactCellDelegate() = default;
    virtual void myContactCellOperation(const std::any &record, const ui::IndexPath &indexPath) = 0;
};
