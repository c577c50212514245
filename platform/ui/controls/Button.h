#pragma once

#include "ui/controls/Control.h"
#include "ui/controls/Image.h"
#include "ui/text/AttributedString.h"

#include <map>
#include <optional>

namespace ui {

class ImageView;
class Label;

// A control that shows a title and an image side by side over a background
// image, each chosen by the control state. A state without a value of its
// own shows the normal state's (a selected, highlighted button without a
// value for that combination too), as on the phone. The getters for a state
// answer with that fallback; current*() answer for the current state.
//
// Layout: the content rectangle is the bounds inset by the content insets;
// the image and the title sit next to each other in it (image first) by the
// content alignments, each in its own area grown or shrunk by its edge
// insets, so a negative left image inset of 2d moves the image d to the left
// when centred. Subclasses place them differently by overriding the rect
// functions, or adjust the subviews after Button::layoutSubviews().
//
// The title label and the image view are the first two subviews (image
// below title) once made; they are hidden while there is no title or image. A custom
// button draws its image (and background) darker while highlighted and
// lighter while disabled, unless that state has an image of its own or the
// adjusting is switched off. A system button tints its title and fades its
// content while highlighted.
class Button : public Control {
    Q_OBJECT

public:
    enum class Type { Custom, System };

    explicit Button(Type type = Type::Custom, const Rect &frame = Rect());
    explicit Button(const Rect &frame) : Button(Type::Custom, frame) {}
    ~Button() override;

    Type buttonType() const { return m_type; }

    // --- Values per state (a null title, an invalid colour or a null image
    // --- removes the state's own value) ----------------------------------
    void setTitle(const QString &title, ControlStates state);
    QString title(ControlStates state) const;
    // Preferred over the plain title of the same state; its own colours stay.
    void setAttributedTitle(const std::optional<AttributedString> &title, ControlStates state);
    std::optional<AttributedString> attributedTitle(ControlStates state) const;
    void setTitleColor(const QColor &color, ControlStates state);
    QColor titleColor(ControlStates state) const;
    void setTitleShadowColor(const QColor &color, ControlStates state);
    QColor titleShadowColor(ControlStates state) const;
    void setImage(const Image &image, ControlStates state);
    Image image(ControlStates state) const;
    // Drawn over the background rectangle; stretchable images keep their corners.
    void setBackgroundImage(const Image &image, ControlStates state);
    Image backgroundImage(ControlStates state) const;

    QString currentTitle() const { return title(state()); }
    std::optional<AttributedString> currentAttributedTitle() const { return attributedTitle(state()); }
    QColor currentTitleColor() const { return titleColor(state()); }
    QColor currentTitleShadowColor() const { return titleShadowColor(state()); }
    Image currentImage() const { return image(state()); }
    Image currentBackgroundImage() const { return backgroundImage(state()); }

    // The system font of 15 points, one line, truncating in the middle.
    // Made on first use (a title or image to show, or asked for here): most
    // buttons of a list show only one of them, or only a background.
    Label *titleLabel() const;
    ImageView *imageView() const;

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets &insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets &insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets &insets);

    bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool on);

    // --- Geometry -----------------------------------------------------------
    virtual Rect backgroundRectForBounds(const Rect &bounds) const;
    virtual Rect contentRectForBounds(const Rect &bounds) const;
    virtual Rect titleRectForContentRect(const Rect &contentRect) const;
    virtual Rect imageRectForContentRect(const Rect &contentRect) const;

    // The title and image side by side plus the content insets (at least
    // the background image's size).
    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;
    QString accessibleText() const override;

    // The image (and background) as drawn now, darkened or lightened included.
    Image displayedImage() const;
    Image displayedBackgroundImage() const;

protected:
    void layoutSubviews() override;
    void drawRect(QPainter &painter, const Rect &rect) override;
    // A button draws only its background picture (its image and title are
    // subviews); a subclass is taken to draw.
    bool drawsContent() const override;
    void stateDidChange() override;

private:
    struct StateValues {
        std::optional<QString> title;
        std::optional<AttributedString> attributedTitle;
        QColor titleColor;
        QColor titleShadowColor;
        Image image;
        Image backgroundImage;
    };
    template <class T>
    T lookup(ControlStates state, T StateValues::*field, const T &none) const;
    StateValues &values(ControlStates state) { return m_values[state]; }
    QColor defaultTitleColor(ControlStates state) const;
    Image adjusted(const Image &shown, bool ownValue) const;
    bool hasOwnImage(Image StateValues::*field) const;
    Size imageSizeIn(const Rect &area) const;
    Size titleSizeIn(const Rect &area, double imageWidth) const;
    Size titleFittingSize(const Size &size) const;
    bool showsTitleText() const;
    Label *makeTitleLabel() const;
    ImageView *makeImageView() const;
    void updateTitle(Label &label, ControlStates state, double fade);
    void updateImage(ImageView &view, double fade);
    double contentFade() const;
    void updateContent();

    Type m_type;
    std::map<ControlStates, StateValues> m_values;
    mutable Label *m_titleLabel = nullptr;
    mutable ImageView *m_imageView = nullptr;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
    bool m_laidOut = false;
    Size m_fittingSize;
    // Darkened or lightened copies, made once per source picture and state.
    mutable std::map<std::pair<qint64, ControlStates>, Image> m_adjustedCache;
};

} // namespace ui
