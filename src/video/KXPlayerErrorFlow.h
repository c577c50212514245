#pragma once

#include "video/KXVideoDatas.h"
#include "video/VideoLuaParserData.h"

#include <memory>

// Which remedies a failed playback climbs, from the record's parse_type:
// 0 report, script parse, server re-parse, step down, web; 1 server
// re-parse, step down, web; 2 script parse, step down, web.
enum KXVideoPlayFlowState : int { KXVideoPlayFlowAll = 0, KXVideoPlayFlowServer = 1, KXVideoPlayFlowScript = 2 };

// The state parse_type "0", "1" or "2" gives; any other text keeps `current`.
int videoPlayFlowStateFor(const QString &parseType, int current);

// What the play-error flow (VideoCommonApi) drives a player through; it uses
// nothing else of the player. Both flags start false and are never cleared.
class KXPlayerErrorFlow {
public:
    virtual ~KXPlayerErrorFlow() = default;

    virtual const std::shared_ptr<KXVideoDatas> &videoData() const = 0;
    // Also sets the play-flow state from the record's parse_type.
    virtual void setVideoData(std::shared_ptr<KXVideoDatas> video) = 0;
    virtual std::shared_ptr<VideoLuaParserData> luaParserData() const = 0;
    virtual void setLuaParserData(std::shared_ptr<VideoLuaParserData> answer) = 0;
    virtual int eVideoPlayFlowState() const = 0;
    virtual void setEVideoPlayFlowState(int state) = 0;
    virtual bool hasLuaReparsed() const = 0;
    virtual void setHasLuaReparsed(bool reparsed) = 0;
    // The addresses are the last to be had: further failures only step down.
    virtual bool isLastVideoData() const = 0;
    virtual void setIsLastVideoData(bool last) = 0;
    virtual int currentResolutionType() const = 0;
    virtual void setCurrentResolutionType(int resolution) = 0;

    // Plays the record's address of the default resolution again.
    virtual void changeToCurrentVideoSourceWithAutoSearch(bool autoSearch) = 0;
    // One resolution down at a time, skipping those without an address, at
    // most two levels; false when none was found.
    virtual bool changeToPlayLowerResolution() = 0;
    virtual void stopLoading() = 0;
};
