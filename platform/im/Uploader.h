#pragma once

#include "im/Elem.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace im {

class Session;

// Before a message goes out, its pictures, sounds and files go to the chat
// server's HTTP upload: a slot asked of the upload service, the bytes PUT
// there, and the element given the copy's uuid, address and size (a picture
// three copies: original, thumbnail and large). On the main thread.
class Uploader {
public:
    // Whether any element still names a local file and no uploaded copy.
    static bool needed(const QList<ElemPtr> &elems);
    // done(0, {}) once every copy is up, else done(code, text): a file
    // missing or unreadable (InvalidParameters), over 16 MiB or refused by
    // the server (UploadRefused), or the link down (Disconnected).
    static void run(const std::shared_ptr<Session> &session, const QList<ElemPtr> &elems,
                    std::function<void(int code, const QString &text)> done);
};

} // namespace im
