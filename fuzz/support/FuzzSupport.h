#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one Qt application object and a sandbox of
// its own for the whole run, a clean folder per input for readers of files,
// and a check that turns a broken promise into a crash libFuzzer keeps.
namespace fuzz {

// From LLVMFuzzerInitialize: the application object, a temporary sandbox
// root removed at exit, and Qt's own messages silenced (a damaged input makes
// readers warn on every run, which would drown libFuzzer's output). The
// bundle is the one built next to the executable.
void start(int *argc, char ***argv);
// The same with a GUI application, for readers that lay text out (fonts
// need one).
void startWithFonts(int *argc, char ***argv);
// The same with a widget application, for records whose parsing measures
// text in a view.
void startWithWidgets(int *argc, char ***argv);

// An empty folder inside the run's sandbox, emptied again by the next call:
// readers of files start from the same state for every input.
QString freshFolder();

QByteArray bytes(const uint8_t *data, size_t size);

[[noreturn]] void fail(const char *file, int line, const char *condition, const QString &detail);

// A QVariant tree as text with its types, for the message of a failed check.
QString describe(const QVariant &value);

} // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                      \
    do {                                                                   \
        if (!(condition))                                                  \
            ::fuzz::fail(__FILE__, __LINE__, #condition, (detail));        \
    } while (false)
