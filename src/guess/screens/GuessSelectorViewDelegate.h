#pragma once

// The listener of the option selector. The panel reports nothing yet; a
// betting screen that presents it adds the calls it needs.
class GuessSelectorViewDelegate {
public:
    virtual ~GuessSelectorViewDelegate() = default;
};
