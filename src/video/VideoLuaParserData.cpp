/*
 * Judges a script answer by exact, case-sensitive text: code "00" fails.
 */
#include "video/VideoLuaParserData.h"

bool VideoLuaParserData::isResolved() const { return msg == QLatin1String("ok") && code == QLatin1String("0"); }
