#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/scroll/ScrollView.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class CustomButton;
class LineView;

// The drop-down panel under a filter button: a scrolling grid of option
// buttons in rows of `rowCount` columns, laid out from option records
// ("value" the title, "key" and "object" handed back on a tap, "image" an
// icon address), one of them selected, optionally framed, over a backing view
// and above a bottom line. A touch on the panel outside the options asks the
// screen to close it. Settings take effect at the next setSelectList.
class YJSelectListView : public ui::ScrollView, public KXThemeProtocol {
    Q_OBJECT

public:
    // The option's title, its "key" and its "object".
    using ListSelectedBlock = std::function<void(const QString &title, const QVariant &key, const QVariant &object)>;
    using CancelSelectBlock = std::function<void(YJSelectListView &list)>;

    explicit YJSelectListView(const ui::Rect &frame = ui::Rect());
    ~YJSelectListView() override;

    const QVariantList &selectList() const { return m_selectList; }
    // An empty list, or no rowCount, only logs: the options shown stay.
    void setSelectList(const QVariantList &list);

    qint64 rowCount() const { return m_rowCount; }
    void setRowCount(qint64 count) { m_rowCount = count; }
    // 0 means DefaultLineHeight.
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double height) { m_lineHeight = height; }
    // Unset: the system font of DefaultFontSize.
    std::optional<QFont> buttonFont() const { return m_buttonFont; }
    void setButtonFont(const std::optional<QFont> &font) { m_buttonFont = font; }
    // Invalid colours are unset: "T1" for the title, "5B9FF4" for the selected title.
    QColor buttonColor() const { return m_buttonColor; }
    void setButtonColor(const QColor &color) { m_buttonColor = color; }
    QColor selectButtonColor() const { return m_selectButtonColor; }
    // At once, on every enabled option.
    void setSelectButtonColor(const QColor &color);
    // A valid colour frames every option.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    bool useBorderImage() const { return m_useBorderImage; }
    void setUseBorderImage(bool on) { m_useBorderImage = on; }
    QColor selectBgViewColor() const { return m_selectBgViewColor; }
    void setSelectBgViewColor(const QColor &color);

    ui::View *selectBgView() const { return m_selectBgView; }
    LineView *line() const { return m_line; }

    const ListSelectedBlock &listSelected() const { return m_listSelected; }
    void setListSelected(ListSelectedBlock block) { m_listSelected = std::move(block); }
    const CancelSelectBlock &cancelSelect() const { return m_cancelSelect; }
    void setCancelSelect(CancelSelectBlock block) { m_cancelSelect = std::move(block); }

    // The action of every option: selects it alone and reports it.
    void onChangeType(CustomButton *button);
    void setSelectButton(CustomButton *button);
    // Selects the option of that index without reporting it.
    void setSelectViewIndex(qint64 index);
    // Removes every option, its icon and its frame.
    void removeAllBtn();

    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;
    void viewSwitchTheme() override;

    static constexpr double DefaultLineHeight = 30;
    static constexpr double DefaultFontSize = 15;
    static constexpr double IconSize = 26;
    static constexpr double FrameHeight = 34;

protected:
    virtual void awakeFromNib();

private:
    void addOption(const QVariantMap &record, qint64 index, double columnWidth, double rowHeight);
    void addIcon(CustomButton *button, const QString &address, double rowHeight);
    void addFrame(CustomButton *button, double columnWidth);
    std::vector<CustomButton *> optionButtons(bool enabledOnly) const;

    QVariantList m_selectList;
    qint64 m_rowCount = 0;
    double m_lineHeight = 0;
    std::optional<QFont> m_buttonFont;
    QColor m_buttonColor;
    QColor m_selectButtonColor;
    QColor m_borderColor;
    bool m_useBorderImage = false;
    QColor m_selectBgViewColor;
    ui::View *m_selectBgView = nullptr;
    LineView *m_line = nullptr;
    ListSelectedBlock m_listSelected;
    CancelSelectBlock m_cancelSelect;
    // The options' titles follow the theme's "T1" (no buttonColor at layout).
    bool m_titlesKeyed = false;
    // The options and their frames, as laid out.
    std::vector<QPointer<ui::View>> m_optionViews;
};
