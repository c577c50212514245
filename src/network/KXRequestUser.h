#pragma once

#include <QString>

// What the request stacks write of the signed-in user into their envelopes
// and addresses. The user and its file belong to the account library, which
// sits above this one: it registers the source of these fields once it is
// linked (account/KXUser.cpp). Until a source is registered every request
// goes out as from nobody.
struct KXRequestUser {
    bool isLogin = false;
    QString user_id;
    QString userid; // the second id mirroring user_id
    QString token;

    using Source = KXRequestUser (*)();
    // The current user's fields from the registered source; empty without one.
    static KXRequestUser current();
    // Replaces the source; null removes it.
    static void setSource(Source source);
};
