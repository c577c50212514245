#pragma once

#include "ui/GestureRecognizer.h"
#include "ui/View.h"

#include <QStringList>

#include <functional>
#include <memory>

class HeroInscriptionInfoData;

namespace ui {
class Button;
class ImageView;
class Label;
}

// One inscription in a pop-up over the whole window (and over the picker):
// picture, level, name, the general and adventure lines, and two choices,
// this slot only (way 1) or every slot of its colour (way 0). Any other
// touch on the pop-up, or a tap on the backdrop around it, closes it without
// a choice; the picker beneath stays.
class HeroInscriptionDetailView : public ui::View, public ui::GestureRecognizerDelegate {
    Q_OBJECT

public:
    using Result = std::function<void(int way, const std::shared_ptr<HeroInscriptionInfoData> &inscription)>;

    // Builds the pop-up on a clear backdrop (tag BackdropTag) pinned to the
    // application delegate's window and returns it; nothing without a window.
    static HeroInscriptionDetailView *showDetailViewWithData(const std::shared_ptr<HeroInscriptionInfoData> &data,
                                                             Result result);
    HeroInscriptionDetailView(const std::shared_ptr<HeroInscriptionInfoData> &data, Result result);
    ~HeroInscriptionDetailView() override;

    void setData(const std::shared_ptr<HeroInscriptionInfoData> &data);
    const std::shared_ptr<HeroInscriptionInfoData> &data() const { return m_data; }

    ui::ImageView *icon() const { return m_icon; }
    ui::Label *degree() const { return m_degree; }
    ui::Label *name() const { return m_name; }
    ui::Button *generalAttribute() const { return m_generalAttribute; }
    ui::Label *generalAttributeName() const { return m_generalAttributeName; }
    ui::Label *generalAttributeValue() const { return m_generalAttributeValue; }
    ui::Button *adventureAttribute() const { return m_adventureAttribute; }
    ui::Label *adventureAttributeName() const { return m_adventureAttributeName; }
    ui::Label *adventureAttributeValue() const { return m_adventureAttributeValue; }
    ui::Button *single() const { return m_single; }
    ui::Button *all() const { return m_all; }
    const QStringList &generalAllKeys() const { return m_generalAllKeys; }
    const QStringList &generalAllValues() const { return m_generalAllValues; }
    const QStringList &adventureAllKeys() const { return m_adventureAllKeys; }
    const QStringList &adventureAllValues() const { return m_adventureAllValues; }

    void addSingle();
    void addAll();
    // Takes the backdrop, and the pop-up with it, off the window.
    void clickeBlank();

    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;
    void touchesBegan(const ui::TouchSet &touches, const ui::Event &event) override;
    void layoutSubviews() override;

    static constexpr int BackdropTag = 1;
    static constexpr int WaySingle = 1;
    static constexpr int WayAll = 0;
    static constexpr double Alpha = 0.96;
    static constexpr double CentreBelow = 38;
    static constexpr double CornerRadius = 4;

private:
    void buildOutlets();
    void setUpUI();
    void choose(int way);

    ui::View *m_panel = nullptr;
    ui::ImageView *m_icon = nullptr;
    ui::Label *m_degree = nullptr;
    ui::Label *m_name = nullptr;
    ui::Button *m_generalAttribute = nullptr;
    ui::Label *m_generalAttributeName = nullptr;
    ui::Label *m_generalAttributeValue = nullptr;
    ui::Button *m_adventureAttribute = nullptr;
    ui::Label *m_adventureAttributeName = nullptr;
    ui::Label *m_adventureAttributeValue = nullptr;
    ui::Button *m_single = nullptr;
    ui::Button *m_all = nullptr;
    std::shared_ptr<HeroInscriptionInfoData> m_data;
    Result m_result;
    QStringList m_generalAllKeys;
    QStringList m_generalAllValues;
    QStringList m_adventureAllKeys;
    QStringList m_adventureAllValues;
};
