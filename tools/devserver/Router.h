#pragma once

#include "ActionRegistry.h"
#include "FileService.h"
#include "HttpMessage.h"
#include "LiveStream.h"
#include "Reply.h"
#include "State.h"

// Decides what answers a request:
//   /__admin/...           test controls (reset, stats, delay, reply, ucm, hold, release),
//                          and those of the action groups (ActionRegistry::addAdmin)
//   GET /files/<path>      sample files, with byte ranges (?maxAge=<s>: cacheable for s seconds)
//   GET /uploads/<n>/<f>   files uploaded earlier
//   /beacon/<path>         advert tracker and report hits (actions/advert.cpp)
//   GET /live/<room>/...   the live rooms' streams (LiveStream.h; /__admin/live)
//   anything else          a server action, named by the form field `api`
//                          or by the path /api/<action>
class Router {
public:
    struct Options {
        QString dataFolder;
        int defaultDelayMs = 0;
    };
    Router(const Options &options, ActionRegistry &actions, State &state);

    Reply handle(const HttpMessage &message);

private:
    Reply admin(const HttpMessage &message);
    Reply file(const HttpMessage &message, const QString &path);
    Reply fileBody(const HttpMessage &message, const QString &path);
    Reply throttled(const QString &relative, const QByteArray &range, const State::Throttle &throttle);
    static QByteArray faultyRange(const QByteArray &asked, const State::RangeFault &fault);
    Reply action(const HttpMessage &message);
    Reply beacon(const HttpMessage &message);
    Reply live(const HttpMessage &message, const QString &path);
    int delayFor(const Request &request) const;
    static QString heldPath(const QString &field);

    Options m_options;
    ActionRegistry &m_actions;
    State &m_state;
    FileService m_files;
    LiveStream m_live;
};
