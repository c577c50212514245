#pragma once

#include "video/KXVideoDatas.h"

#include <QList>
#include <QString>

// The resolutions a video record can offer, and what the player and the
// offline queue read of each: its address (the resolution's own address, else
// the first of its segments') and its download size.
namespace KXVideoResolution {

enum Resolution : int { SD = 0, HD = 1, SHD = 2 };

// Lowest first.
QList<Resolution> all();
// "sd", "hd", "shd": the record's field names.
QString key(Resolution resolution);
// What the user is offered: "标清", "高清", "超清".
QString title(Resolution resolution);

// The resolution's own address field and segment list of a record's addresses.
QString singleAddress(const KXVideoDataURLs &urls, Resolution resolution);
const KXArrayOf<KXVideoDataURLsMulti> &segments(const KXVideoDataURLs &urls, Resolution resolution);

// Empty when the resolution has no address.
QString address(const KXVideoDatas &video, Resolution resolution);
// The bytes the record states for the form the address comes from; -1 when
// it states none.
qint64 size(const KXVideoDatas &video, Resolution resolution);
// The resolutions with an address, lowest first.
QList<Resolution> withAddress(const KXVideoDatas &video);

} // namespace KXVideoResolution
