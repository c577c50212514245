#pragma once

#include "ui/scroll/RefreshComponent.h"

#include <QString>

#include <functional>

class QObject;

namespace ui {
class ScrollView;
}

// The one set of calls by which screens add, start, stop and remove the
// pull-to-refresh header and the load-more footer of a scroll view. The
// header's look follows a version kept with the scroll view: "V2" is the
// animated picture-sequence header, anything else the plain one. Every call
// on an empty slot does nothing, and the questions answer false.
namespace kxrefresh {

inline const QString HeaderVersionV1 = QStringLiteral("V1");
inline const QString HeaderVersionV2 = QStringLiteral("V2");

QString headerRefreshVersion(const ui::ScrollView *scrollView);
void setHeaderRefreshVersion(ui::ScrollView *scrollView, const QString &version);

// The header of the scroll view's version; the action is dropped with `target`.
void addHeaderWithTarget(ui::ScrollView *scrollView, QObject *target, std::function<void()> action);
// Always the plain header, whatever the version.
void addHeaderWithCallback(ui::ScrollView *scrollView, std::function<void()> callback);
void headerBeginRefreshing(ui::ScrollView *scrollView);
void headerEndRefreshing(ui::ScrollView *scrollView);
bool headerRefreshing(const ui::ScrollView *scrollView);
void removeHeader(ui::ScrollView *scrollView);
// The header's text for one state (idle, pulling, refreshing), in place of
// its usual one; a header added later starts with its usual texts again.
void setHeaderTitle(ui::ScrollView *scrollView, const QString &title, ui::RefreshComponent::State state);

void addFooterWithCallback(ui::ScrollView *scrollView, std::function<void()> callback);
void addFooterWithTarget(ui::ScrollView *scrollView, QObject *target, std::function<void()> action);
void footerBeginRefreshing(ui::ScrollView *scrollView);
void footerEndRefreshing(ui::ScrollView *scrollView);
// Ends loading with nothing left to load: the footer says so and stops
// starting until footerResetNoMoreData (or a new footer).
void footerEndRefreshingWithNoMoreData(ui::ScrollView *scrollView);
// Back to ready after footerEndRefreshingWithNoMoreData; other states stay.
void footerResetNoMoreData(ui::ScrollView *scrollView);
bool footerRefreshing(const ui::ScrollView *scrollView);
void removeFooter(ui::ScrollView *scrollView);

} // namespace kxrefresh
