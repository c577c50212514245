#pragma once

#include "im/MyModel.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <typeinfo>

// A user search's record, known by the searched name alone: a hit and a
// history entry of the same name are equal and hash alike.
class MySearchModel : public MyModel {
public:
    QString userName;
    QStringList shownStrings;
    std::shared_ptr<MyModel> sourceModel;
    // The kind of record the search was kept to; null for none.
    const std::type_info *filterClass = nullptr;

    // A search record of any kind with an equal hash.
    bool isEqual(const MyModel *other) const;
    std::size_t hash() const;
};
