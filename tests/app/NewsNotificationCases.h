#pragma once

#include <QString>

// The news-opening notifications, whichever way they reach the application:
// type 4 with an id opens that news once, a second while it shows opens no
// other, anything else opens nothing.
struct NewsNotificationCase {
    const char *desc;
    QString payload;
    QString topNews; // the news id on top afterwards, empty for none
};

inline const NewsNotificationCase kNewsNotificationCases[] = {
    {"type 4 without an id", R"({"type":4,"id":""})", ""},
    {"another type", R"({"type":7,"id":"n-1"})", ""},
    {"type 4", R"({"type":4,"id":"n-17"})", "n-17"},
    {"type 4 while news shows", R"({"type":"4","id":"n-18"})", "n-17"},
};
