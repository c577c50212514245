#pragma once

#include <QString>

// The download step of the 3D skin viewer, which the viewer calls on itself
// when it has one: fetch the texture address into the cache file named by its
// last part and then call get3DSkinTextPath, fetch the model address (a 7z
// archive) into the cache file named by its last part and then call
// get3DSkinObjPath, both on the main thread, in either order.
class CustomThreeDimensionSkinDelegate {
public:
    virtual ~CustomThreeDimensionSkinDelegate() = default;
    virtual void customGet3DSkinWithTextPath(const QString &textPath, const QString &objPath) = 0;
};
