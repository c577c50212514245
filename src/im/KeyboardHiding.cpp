/*
 * Walks up the responder chain without stopping at the first adopter; a null start does nothing.
 */
#include "im/KeyboardHiding.h"

#include "ui/Responder.h"

void KeyboardHiding::hideAlong(const ui::Responder *from)
{
    for (const ui::Responder *r = from; r; r = r->nextResponder())
        if (auto *screen = dynamic_cast<KeyboardHiding *>(const_cast<ui::Responder *>(r)))
            screen->hiddenKeyBoard();
}
