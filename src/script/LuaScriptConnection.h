#pragma once

#include <QString>

// A script's HTTP connection as the facade's request table holds it: the
// HTTP module for scripts registers each connection under its identity and
// the cancel operations stop it. A cancelled connection never calls its
// script callback.
class LuaScriptConnection {
public:
    virtual ~LuaScriptConnection() = default;
    virtual void cancel() = 0;
    virtual QString identify() const = 0;
};
