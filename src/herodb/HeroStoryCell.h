#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/table/TableViewCell.h"

#include <QString>

class LineView;

namespace ui {
class Label;
}

// A long text with 4-point line spacing, wrapped by characters, and the row
// height that text needs at the screen's width. The story page and the
// equipment detail show their long texts with it. Follows the theme.
class HeroStoryCell : public ui::TableViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit HeroStoryCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());
    ~HeroStoryCell() override;

    // Every two-character "\n" mark (a backslash, then n) becomes a line
    // break; real line breaks stay.
    void setCellWithStory(const QString &story);
    // The row height for the text last set: the content's fitting height at
    // a wrapping width of the screen's width - 22, plus 1.
    double getCellHeight();

    void viewSwitchTheme() override;

    ui::Label *heroStory() const { return m_heroStory; }
    LineView *bottomLine() const { return m_bottomLine; }

    static inline const QString ReuseIdentifier = QStringLiteral("HeroStoryCell");

protected:
    virtual void awakeFromNib();

private:
    ui::Label *m_heroStory = nullptr;
    LineView *m_bottomLine = nullptr;
};
