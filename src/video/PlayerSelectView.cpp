/*
 * Builds a column of resolution buttons over a stretched background and keeps two parallel lists,
 * the row records and their buttons, joined by the row number. That number is also the integer
 * value of the resolution. Changes go into the records first, and reloadData then copies them to
 * the buttons. setVideoSource decides which rows can be tapped, while setCurrentPlayType and
 * btnClicked decide which one is marked.
 */
#include "video/PlayerSelectView.h"

#include "video/KXVideoResolution.h"
#include "video/PlayerAddressChoice.h"

#include "core/kxcolor.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr int kSelectButtonTag = 9988;
constexpr int kSelectLineTag = 188;
constexpr double kSelectFontSize = 14;
constexpr double kSelectLineInset = 10;
constexpr double kSelectLineHeight = 0.5;
const QString kSelectTitleColor = QStringLiteral("ffffff");
const QString kSelectSelectedColor = QStringLiteral("0099ff");
const QString kSelectDisabledColor = QStringLiteral("6c6c6c");
const QString kSelectLineColor = QStringLiteral("6c6c6c");
const QString kSelectBackgroundImage = QStringLiteral("videolistbg.png");

} // namespace

PlayerSelectView::PlayerSelectView(const ui::Rect &frame) : ui::View(frame)
{
    setBackgroundColor(Qt::transparent);
    auto *background = new ui::ImageView(ui::Rect(0, 0, frame.size.width, frame.size.height));
    background->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    background->setImage(ui::imageNamed(kSelectBackgroundImage));
    background->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(background);
    for (KXVideoResolution::Resolution resolution : KXVideoResolution::all()) {
        // The enum value serves as vertical position, record index and button index at once, so
        // all() has to yield the values in order from 0. Otherwise setVideoSource would change the
        // wrong row.
        const int row = int(resolution);
        // Rows start unmarked and enabled, and stay enabled until setVideoSource is first called.
        m_dataSource.push_back({KXVideoResolution::title(resolution), false, true});
        auto *button = new ui::Button(ui::Rect(0, row * RowHeight, frame.size.width, RowHeight));
        button->setAutoresizingMask(ui::FlexibleWidth);
        button->setTag(kSelectButtonTag);
        button->setTitle(m_dataSource.back().name, ui::ControlStateNormal);
        button->setTitleColor(kxcolor::kx_colorWithHexString(kSelectTitleColor), ui::ControlStateNormal);
        button->setTitleColor(kxcolor::kx_colorWithHexString(kSelectSelectedColor), ui::ControlStateSelected);
        button->setTitleColor(kxcolor::kx_colorWithHexString(kSelectDisabledColor), ui::ControlStateDisabled);
        button->titleLabel()->setFont(ui::Font::systemFont(kSelectFontSize));
        // The row is captured by value because the handler runs long after this loop variable is
        // gone.
        button->addTarget(ui::TouchUpInside, this, [this, row] { btnClicked(row); });
        addSubview(button);
        m_buttons.push_back(button);
        // The first row gets no line above it. With a frame 320 wide, row 1 gets a line at y 33,
        // starting at x 10 and 300 wide.
        if (row > 0) {
            auto *line = new ui::View(ui::Rect(kSelectLineInset, row * RowHeight,
                                               frame.size.width - 2 * kSelectLineInset, kSelectLineHeight));
            line->setTag(kSelectLineTag);
            line->setBackgroundColor(kxcolor::kx_colorWithHexString(kSelectLineColor));
            addSubview(line);
        }
    }
}

void PlayerSelectView::setCurrentPlayType(int type)
{
    m_currentPlayType = type;
    const bool row = type >= 0 && type < int(m_dataSource.size());
    if (row)
        for (size_t i = 0; i < m_dataSource.size(); ++i)
            m_dataSource[i].isSelected = int(i) == type;
    reloadData();
}

void PlayerSelectView::setVideoSource(std::shared_ptr<KXVideoDatas> video)
{
    m_videoSource = std::move(video);
    for (KXVideoResolution::Resolution resolution : KXVideoResolution::all()) {
        // A row stays disabled when there is no video or no address record. Otherwise one
        // non-blank single address or one segment is enough to enable it.
        bool enabled = false;
        if (m_videoSource && m_videoSource->video_urls) {
            const KXVideoDataURLs &urls = *m_videoSource->video_urls;
            enabled = !KXVideoResolution::singleAddress(urls, resolution).trimmed().isEmpty()
                || !KXVideoResolution::segments(urls, resolution).isEmpty();
        }
        // Only the enabled flag changes here, so a marked row stays marked even when the new video
        // disables it.
        m_dataSource[size_t(resolution)].enabel = enabled;
    }
    reloadData();
}

void PlayerSelectView::reloadData()
{
    for (size_t i = 0; i < m_dataSource.size(); ++i) {
        m_buttons[i]->setSelected(m_dataSource[i].isSelected);
        m_buttons[i]->setEnabled(m_dataSource[i].enabel);
    }
}

// The row must be a valid index, since it is used unchecked to fetch the name. Tapping row 1 of
// three leaves the marks false, true, false.
void PlayerSelectView::btnClicked(int row)
{
    for (size_t i = 0; i < m_dataSource.size(); ++i)
        m_dataSource[i].isSelected = int(i) == row;
    reloadData();
    m_currentPlayType = row;
    PlayerAddressChoice::setDefautlResolutionType(row);
    // The callback comes last, so it already sees the new marks, play type and stored default.
    if (m_settingConfirm)
        m_settingConfirm(row, m_dataSource[size_t(row)].name);
}
