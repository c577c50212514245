#pragma once

#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class LineView;

namespace ui {
class Button;
}

// A bottom sheet that slides up over a dimmed screen: a grid of items (a
// picture with its title under it, four to a row) or a caller's own view,
// and a cancel row. A tap on an item reports its index once; the cancel row
// and a tap on the dimmed background close the sheet without a report.
class CustomSheet : public ui::View {
    Q_OBJECT

public:
    using Finish = std::function<void(qint64 index, CustomSheet *sheet)>;

    // One item per index of the longer list; a missing title or picture is empty.
    CustomSheet(const QStringList &imageNames, const QStringList &titles, Finish finish);
    // The caller's view on top of the cancel row; its buttons close the sheet.
    explicit CustomSheet(ui::View *customView);

    // Null texts out of range.
    QString buttonTitleAtIndex(qint64 index) const;
    QString imageNameAtIndex(qint64 index) const;

    // Slides up from the bottom of the application's window.
    void show();
    // Slides down and leaves the window.
    void dismiss();

    // The panel's colour: the sheet itself stays clear.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;
    // The separator's colour, and the highlight of every row and item.
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);
    // The titles of every row and item.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    const QStringList &titlesArray() const { return m_titlesArray; }
    const QStringList &imgsArray() const { return m_imgsArray; }
    const std::vector<ui::Button *> &btnsArray() const { return m_btnsArray; }
    ui::View *contentView() const { return m_contentView; }
    LineView *lineView() const { return m_lineView; }
    ui::Button *bgView() const { return m_bgView; }
    const Finish &finish() const { return m_finish; }

    static constexpr double CellHeight = 80;
    static constexpr int MaxColumns = 4;
    static constexpr double CancelHeight = 50;
    static constexpr double LineHeight = 1;
    static constexpr double ItemFontSize = 12;
    static constexpr double CancelFontSize = 14;
    static constexpr double SlideDuration = 0.33;
    static inline const QString CancelTitle = QStringLiteral("取消");

private:
    CustomSheet();
    void buildBackground();
    void buildItems();
    void placeItemContent(ui::Button *button, double columnWidth);
    void buildCancelRow(double y);
    void onClickBTN(ui::Button *button);
    std::vector<ui::Button *> panelButtons() const;
    ui::View *hostWindow() const;

    QStringList m_titlesArray;
    QStringList m_imgsArray;
    std::vector<ui::Button *> m_btnsArray;
    ui::View *m_contentView = nullptr;
    LineView *m_lineView = nullptr;
    ui::Button *m_bgView = nullptr;
    QColor m_lineColor;
    QColor m_textColor;
    Finish m_finish;
};
