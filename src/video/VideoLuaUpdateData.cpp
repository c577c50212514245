#include "video/VideoLuaUpdateData.h"

#include "script/KXHotPatchConfiger.h"

// Leading digits, as the patch versions read: "" and "x" are 0, "2.0" is 2.
qint64 VideoLuaUpdateData::versionNumber() const { return KXHotPatchConfiger::integerValue(ver); }
