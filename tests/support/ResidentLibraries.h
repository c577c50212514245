#pragma once

namespace testsupport {

// Marks every shared library loaded so far as never to be unloaded. OpenGL
// drivers (Mesa's, loaded when the first context is made) are closed at exit
// before the leak check runs, and blocks they keep for the process's life
// then show as leaks from an unknown module; resident, they are named, and
// tests/lsan.supp can tell them from ours.
void keepLoadedLibrariesResident();

} // namespace testsupport
