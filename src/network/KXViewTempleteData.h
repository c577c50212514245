#pragma once

#include "network/KXViewDataParse.h"

// One view template of the data pack's template table: which screen shows a
// guide page, the item view of its lists, its data, and what a tap opens.
// The screen names are stored already translated by the router, and three
// flags are derived from the template name as the file gives it.
class KXViewTempleteData : public KXViewDataParse {
public:
    QString id;
    QString nextTemplet;    // the template opened from this one
    QString localDataPath;  // the template's data file inside the pack
    QString viewTempletName;
    QString itemView;
    QString dataFlag;
    QString flag;           // "2" the native screen, "0" the next template, else a web page
    QString colume;
    QString game;
    QString api;
    QString webUrl;
    QString nativeView;
    QString parentId;       // "0" marks the first template
    QString hasSegment;     // derived: the raw template name holds "_Tab"
    QString isSecond;       // derived: it holds "AlbumDetail"
    QString hasBanner;      // derived for the album-detail item views only: it holds "_Banner"
    // Local, never written back: the template name as the file gives it,
    // for screens that one class shows in more than one form.
    QString fileTempletName;

    // Anything that is not a dictionary reads as an empty one, so every
    // field is at least the empty text.
    void parse(const QVariant &source) override;

    KX_RECORD(KXViewTempleteData, KXViewDataParse, id, nextTemplet, localDataPath, viewTempletName, itemView,
              dataFlag, flag, colume, game, api, webUrl, nativeView, parentId, hasSegment, isSecond, hasBanner)
};
