#pragma once

#include "video/VideoItem.h"

#include <QString>

#include <any>
#include <memory>

namespace ui {
class Label;
class View;
}

// What the offline list cells share: how sizes, speeds and qualities read,
// the progress bar's width, the quality badge on a picture, and the theme's
// keys applied again to every view of a cell.
namespace offlinecell {

using ItemPtr = std::shared_ptr<VideoItem>;

// The item a cell was given, or null for anything else.
ItemPtr itemOf(const std::any &record);

// "标清", "高清" or "超清" by the item's source type; unknown types read "标清".
QString sourceTypeText(qint64 sourceType);
// A finished file: nothing for 0 or less, MB with two decimals above
// 1048575 bytes, KB with two decimals below.
QString finishedSizeText(qint64 bytes);
// A file on the way: MB with one decimal from 1048576 bytes, KB with two below.
QString downloadingSizeText(qint64 bytes);
// The folder row's speed, whole KB/S below 1024 KB/S, MB/S with one decimal.
QString folderSpeedText(double kbPerSecond);
// A downloading row's speed, KB/S with two decimals below 1024, MB/S with one.
QString rowSpeedText(double kbPerSecond);
// The bar's width on a track: the progress share, 99 % beyond the end,
// nothing for no share (or none known).
double barWidth(double trackWidth, double progress);

// The 28 x 18 quality badge in the picture's bottom-right corner.
ui::Label *addSourceBadge(ui::View *picture);
void setSourceBadge(ui::Label *badge, qint64 sourceType);

// The stored colour keys of the view and everything inside it, applied again.
void reapplyKeys(ui::View *root);

inline const QString UnselectedMark = QStringLiteral("视频_列表下载未选中");
inline const QString SelectedMark = QStringLiteral("视频_列表下载选中");
inline const QString WatchedKey = QStringLiteral("T1");
inline const QString UnwatchedKey = QStringLiteral("T3");

} // namespace offlinecell
