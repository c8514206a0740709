#pragma once
// Size bounds on what a client sends to the automation objects, checked before the message is decoded.
//
// Qt decodes every argument of an incoming message (a 100 MB string into a 200 MB QString, an array of
// strings into a list) on its bus thread before any handler sees it.  The guard is a message filter of
// libdbus placed in front of Qt's own on every connection of the program: a method call to a guarded
// object path whose strings or arrays are too long is answered at once with
// org.freedesktop.DBus.Error.LimitsExceeded and never reaches Qt.  The checks walk the message with
// libdbus's iterators (a string is measured in place, an array is counted up to its bound), so a
// hostile message costs no copy and a bounded time.  Every other message passes untouched.

#include <QDBusConnection>
#include <QString>

#include <map>

struct CCallLimits {
    // Any string argument, at any depth (names, object paths, strings inside variants).
    int maxStringBytes = 4096;
    // Any array, at any depth.
    int maxArrayElements = 0;
    // Invoke(i dispid, av args): the elements allowed for each dispatch id; an id not listed is allowed
    // maxArrayElements.
    std::map<int, int> invokeArity;
};

// Checks the method calls to `pathPrefix` and the paths below it on `bus` from now on.  False when the
// messages of this connection cannot be checked before Qt decodes them (the filter is not in front).
bool GuardIncomingCalls(const QDBusConnection& bus, const QString& pathPrefix, const CCallLimits& limits);
void UnguardIncomingCalls(const QDBusConnection& bus, const QString& pathPrefix);

// The error name of a call refused by its sizes.
inline constexpr const char* kErrLimitsExceeded = "org.freedesktop.DBus.Error.LimitsExceeded";
