/*
 * Turns raw values of an offline video into what a list cell shows: texts for quality, size and
 * speed, a progress bar width, and a quality badge. The text and width functions keep no state and
 * depend on their arguments alone. A badge is made once by addSourceBadge and then filled by
 * setSourceBadge. reapplyKeys walks a view tree and writes each stored theme key back to its own
 * view.
 */
#include "video/OfflineCellLooks.h"

#include "core/kxconfig.h"
#include "core/kxthemecolor.h"

#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kBadgeWidth = 28;
constexpr double kBadgeHeight = 18;
constexpr double kBadgeFontSize = 12;
constexpr qint64 kBytesPerMB = 1048576;
// Speeds come in as KB, so their step to MB is 1024, while sizes come in as bytes and use
// kBytesPerMB.
constexpr double kKBPerMB = 1024;
constexpr double kOverrunShare = 0.99;

} // namespace

namespace offlinecell {

ItemPtr itemOf(const std::any &record)
{
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a
    // foreign record becomes an empty ItemPtr.
    const auto *item = std::any_cast<ItemPtr>(&record);
    return item ? *item : ItemPtr();
}

QString sourceTypeText(qint64 sourceType)
{
    switch (sourceType) {
    case 1:
    case 4:
        return QStringLiteral("高清");
    case 2:
    case 5:
        return QStringLiteral("超清");
    default:
        return QStringLiteral("标清");
    }
}

QString finishedSizeText(qint64 bytes)
{
    if (bytes <= 0)
        return QString();
    if (bytes > kBytesPerMB - 1)
        return QString::asprintf("%0.2fMB", double(bytes) / kBytesPerMB);
    return QString::asprintf("%0.2fKB", double(bytes) / 1024);
}

QString downloadingSizeText(qint64 bytes)
{
    if (bytes >= kBytesPerMB)
        return QString::asprintf("%0.1fMB", double(bytes) / kBytesPerMB);
    return QString::asprintf("%0.2fKB", double(bytes) / 1024);
}

QString folderSpeedText(double kbPerSecond)
{
    // The cast drops the fraction: 1023.9 reads "1023KB/S", and 1536 reads "1.5MB/S".
    if (kbPerSecond < kKBPerMB)
        return QString::asprintf("%dKB/S", int(kbPerSecond));
    return QString::asprintf("%0.1fMB/S", kbPerSecond / kKBPerMB);
}

QString rowSpeedText(double kbPerSecond)
{
    if (kbPerSecond < kKBPerMB)
        return QString::asprintf("%0.2fKB/S", kbPerSecond);
    return QString::asprintf("%0.1fMB/S", kbPerSecond / kKBPerMB);
}

double barWidth(double trackWidth, double progress)
{
    // A playlist item without segments yet has no share at all.
    if (!(progress > 0))
        return 0;
    // On a 200 wide track 0.5 gives 100, exactly 1 gives 200, and 1.2 gives 198.
    return trackWidth * (progress > 1 ? kOverrunShare : progress);
}

ui::Label *addSourceBadge(ui::View *picture)
{
    // The position is worked out once from the current bounds, so the picture needs its size by
    // now: 100 x 60 puts the badge at 72, 42.
    const ui::Rect box = picture->bounds();
    auto *badge = new ui::Label(
        ui::Rect(box.width() - kBadgeWidth, box.height() - kBadgeHeight, kBadgeWidth, kBadgeHeight));
    badge->setTextAlignment(ui::TextAlignment::Center);
    badge->setFont(ui::Font::systemFont(kBadgeFontSize));
    badge->setTextColor(Qt::white);
    badge->setBackgroundColor(kxthemecolor::coverBgColor());
    picture->addSubview(badge);
    return badge;
}

void setSourceBadge(ui::Label *badge, qint64 sourceType)
{
    badge->setText(sourceTypeText(sourceType));
    // This colour is set directly and not through a kxconfig key, so it is fetched again with each
    // text.
    badge->setBackgroundColor(kxthemecolor::coverBgColor());
}

void reapplyKeys(ui::View *root)
{
    if (!root)
        return;
    const QString background = kxconfig::configBackground(root);
    // An empty key is skipped, so a view without a stored key isn't given an empty one.
    if (!background.isEmpty())
        kxconfig::setConfigBackground(root, background);
    if (auto *label = qobject_cast<ui::Label *>(root)) {
        const QString text = kxconfig::configText(label);
        if (!text.isEmpty())
            kxconfig::setConfigText(label, text);
    }
    if (auto *button = qobject_cast<ui::Button *>(root)) {
        const QString normal = kxconfig::configNText(button);
        if (!normal.isEmpty())
            kxconfig::setConfigNText(button, normal);
        const QString highlighted = kxconfig::configHText(button);
        if (!highlighted.isEmpty())
            kxconfig::setConfigHText(button, highlighted);
    }
    for (ui::View *child : root->subviews())
        reapplyKeys(child);
}

} // namespace offlinecell
