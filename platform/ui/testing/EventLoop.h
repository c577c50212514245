#pragma once

#include <functional>

namespace ui::test {

// Runs the main loop until the condition holds (true) or the time is up (false).
bool runUntil(const std::function<bool()> &condition, int timeoutMs = 2000);
// Runs the main loop for about this long.
void runFor(int milliseconds);

} // namespace ui::test
