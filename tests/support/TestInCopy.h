#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// Runs one test of this binary in a copy of it in `folder`, with `variable`
// set so the test knows it is the copy's: for what a module missing beside
// the executable does, since modules are looked for there only. The copy
// finds the bundle of this binary. Checks that exactly that test passed.
void runTestInCopy(const QString &folder, const char *variable, const char *test,
                   QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

} // namespace testsupport
