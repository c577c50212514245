#pragma once

#include "ui/View.h"
#include "ui/controllers/ViewController.h"

// A screen that drives the shared toast and progress overlay: the spinner
// as soon as its view loads, then texts in the success state.
class TipsViewController : public ui::ViewController {
    Q_OBJECT

public:
    // The text in the success state; it goes by itself.
    void showTips(const QString &text);
    // Takes the overlay down.
    void hideTips();
    // Shows the text 0.3 seconds from now; the seconds given are not used.
    void hideTipsAfterDelay(const QString &text, double seconds);

    static constexpr int ShowDelayMs = 300;

protected:
    void viewDidLoad() override;
};
