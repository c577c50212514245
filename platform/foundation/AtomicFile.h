#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace fnd {

// Replaces a file so that readers see either the old content or the new, never
// a mix: the bytes go to a temporary file in the same folder, are flushed to the
// disk, and only then renamed over the target. If the writer fails or dies
// before commit(), the old file is untouched.
//
//   fnd::AtomicFile file(path);
//   if (file.open(&error) && file.write(chunk, &error) && file.commit(&error)) ...
//
// A file that is destroyed without commit() discards its temporary file.
class AtomicFile {
public:
    explicit AtomicFile(QString path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the temporary file beside the target (the folder must exist).
    bool open(Error *error = nullptr);
    bool write(const QByteArray &bytes, Error *error = nullptr);
    bool write(const char *data, qint64 size, Error *error = nullptr);
    // Flushes, syncs and renames over the target. After a failure the target is
    // unchanged and the temporary file is gone.
    bool commit(Error *error = nullptr);
    // Drops what was written; the target is unchanged.
    void discard();

    const QString &path() const { return m_path; }
    // The temporary file while open (empty otherwise).
    const QString &temporaryPath() const { return m_tempPath; }

    // One-shot forms.
    static bool writeFile(const QString &path, const QByteArray &bytes, Error *error = nullptr);
    // The whole file, or nothing when it cannot be read.
    static std::optional<QByteArray> readFile(const QString &path, Error *error = nullptr);

    static inline const QString ErrorDomain = QStringLiteral("fnd.AtomicFile");

private:
    bool fail(Error *error, const QString &what, int err);

    QString m_path;
    QString m_tempPath;
    int m_fd = -1;
};

} // namespace fnd
