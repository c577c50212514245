#pragma once

#include "photos/Asset.h"

#include <QList>
#include <QMetaType>

#include <memory>

namespace photos {

// A list of assets that several owners change in place (a picker's
// selection handed to a screen and back); it rides in a QVariant, as a
// notification's object.
using AssetList = QList<AssetPtr>;
using SharedAssetList = std::shared_ptr<AssetList>;

inline SharedAssetList makeAssetList(AssetList assets = {})
{
    return std::make_shared<AssetList>(std::move(assets));
}

} // namespace photos

Q_DECLARE_METATYPE(photos::SharedAssetList)
