#pragma once

#include "network/KXObjectClass.h"
#include "network/KXResponse.h"

#include <QStringList>

#include <functional>
#include <memory>

// The optional first look at an answer before the caller's callback.
class luaMainEx {
public:
    virtual ~luaMainEx() = default;
    virtual void befortDoCallBack(const KXResponse &answer) = 0;
};

// One pending script call: what the caller wants back and where it goes.
class luaCbkModel : public std::enable_shared_from_this<luaCbkModel> {
public:
    using Callback = std::function<void(const KXResponse &answer)>;

    KXObjectClass modelClass; // null: the answer is the raw text
    Callback cbkFn;
    qint64 handl = 0;
    QStringList requestInfo;

    virtual ~luaCbkModel() = default;

    // Asynchronously on the main queue, even when called there:
    // befortDoCallBack when this call answers it, then the callback. The
    // call is held by a shared pointer (the pending table's).
    void doCallBack(const KXResponse &answer);
};
