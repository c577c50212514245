#pragma once

#include "ui/controllers/ViewController.h"

// A plain screen with no content of its own; nothing shows it at present.
class ViewController : public ui::ViewController {
    Q_OBJECT
};
