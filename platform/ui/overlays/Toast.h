#pragma once

#include "ui/controls/Image.h"

#include <QString>

namespace ui {

class OverlayPanel;
class View;

// The application's one progress overlay and toast: a rounded panel in the
// middle of the screen (above the keyboard when it is up) that shows either
// a spinner, with or without a status text, until dismissed, or a short
// information, success or error text that goes by itself.
//
// A toast stays for its display time: the minimum display time, longer for
// a long text (half a second and 0.06 s a character), never longer than the
// maximum. It stays the minimum display time even when dismissed sooner, so
// a result is always readable; a spinner goes as soon as it is dismissed.
// Showing anything replaces what is shown.
//
// The state (what is shown, its text) is kept even without a window to draw
// in, so callers can be checked without a screen. The panel joins the
// topmost window of the normal level of the current host window.
class Toast {
public:
    enum class Style { Light, Dark };
    // None lets touches reach the screen; Clear takes them; Black also dims.
    enum class MaskType { None, Clear, Black };
    enum class Kind { None, Progress, Info, Success, Error };

    // --- Defaults -----------------------------------------------------------------
    static Style defaultStyle();
    static void setDefaultStyle(Style style);
    // Also applies to what is shown now.
    static MaskType defaultMaskType();
    static void setDefaultMaskType(MaskType mask);
    static double minimumDisplayTime();
    static void setMinimumDisplayTime(double seconds);
    static double maximumDisplayTime();
    static void setMaximumDisplayTime(double seconds);
    static double cornerRadius();
    static void setCornerRadius(double radius);
    // The pictures above the toasts' texts; a null image shows the text alone.
    static void setInfoImage(const Image &image);
    static void setSuccessImage(const Image &image);
    static void setErrorImage(const Image &image);
    // Back to the layer's own defaults (tests).
    static void resetDefaults();

    // --- Showing ------------------------------------------------------------------
    // The spinner with an optional status, until dismissed.
    static void show(const QString &status = {});
    static void show(const QString &status, MaskType mask);
    static void showInfo(const QString &text);
    static void showSuccess(const QString &text);
    static void showError(const QString &text);
    // Changes the text of what is shown; shows nothing by itself.
    static void setStatus(const QString &status);
    static void dismiss();
    static void dismissAfter(double seconds);

    static bool isVisible();
    static Kind kind();
    static QString status();
    // Seconds a toast with this text stays.
    static double displayDuration(const QString &text);
    // The panel on screen, or null.
    static OverlayPanel *panel();
    // The full-screen view that holds the panel (and takes touches unless
    // the mask is None), or null.
    static View *overlay();
};

} // namespace ui
