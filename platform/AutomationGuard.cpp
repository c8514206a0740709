// The size guard of the automation objects: a libdbus message filter in front of Qt's.
//
// libdbus calls a connection's filters in the order they were added, and Qt adds its own (which
// decodes the whole message) as soon as it opens a connection.  This file therefore defines
// dbus_connection_add_filter itself: the program's definition takes the place of libdbus's for
// every caller, Qt included, and adds the guard to a connection just before the first filter
// anyone adds, then passes the call on to libdbus's own function.

#include "platform/AutomationGuard.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Guarded {
    DBusConnection* connection;
    std::string prefix;
    CCallLimits limits;
};

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::vector<Guarded>& Registry() {
    static std::vector<Guarded> r;
    return r;
}

// The connection data slot that marks a connection whose first filter is the guard.
dbus_int32_t GuardSlot() {
    static dbus_int32_t slot = -1;
    static std::once_flag once;
    std::call_once(once, [] { dbus_connection_allocate_data_slot(&slot); });
    return slot;
}

bool PathUnder(const char* path, const std::string& prefix) {
    if (!path || std::strncmp(path, prefix.c_str(), prefix.size()) != 0)
        return false;
    return path[prefix.size()] == '\0' || path[prefix.size()] == '/';
}

std::string TooLongString(const CCallLimits& limits) {
    return "a string longer than " + std::to_string(limits.maxStringBytes) + " bytes";
}

// Empty when the value keeps to the limits, else what exceeds them.  An array may hold arrayLimit
// elements; arrays inside it and inside variants and structures keep to the general bound.
std::string CheckValue(DBusMessageIter* it, const CCallLimits& limits, int arrayLimit) {
    switch (dbus_message_iter_get_arg_type(it)) {
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE: {
        const char* s = nullptr;
        dbus_message_iter_get_basic(it, &s);
        const size_t bound = static_cast<size_t>(limits.maxStringBytes);
        return s && strnlen(s, bound + 1) > bound ? TooLongString(limits) : std::string();
    }
    case DBUS_TYPE_ARRAY: {
        DBusMessageIter sub;
        dbus_message_iter_recurse(it, &sub);
        for (int n = 1; dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_INVALID; ++n) {
            if (n > arrayLimit)
                return "an array of more than " + std::to_string(arrayLimit) + " elements";
            std::string why = CheckValue(&sub, limits, limits.maxArrayElements);
            if (!why.empty())
                return why;
            dbus_message_iter_next(&sub);
        }
        return {};
    }
    case DBUS_TYPE_VARIANT:
    case DBUS_TYPE_STRUCT:
    case DBUS_TYPE_DICT_ENTRY: {
        DBusMessageIter sub;
        dbus_message_iter_recurse(it, &sub);
        while (dbus_message_iter_get_arg_type(&sub) != DBUS_TYPE_INVALID) {
            std::string why = CheckValue(&sub, limits, limits.maxArrayElements);
            if (!why.empty())
                return why;
            dbus_message_iter_next(&sub);
        }
        return {};
    }
    default:
        return {};
    }
}

// Empty when the call keeps to the limits, else the text of the error reply.
std::string CheckCall(DBusMessage* msg, const CCallLimits& limits) {
    const size_t bound = static_cast<size_t>(limits.maxStringBytes);
    if (strnlen(dbus_message_get_path(msg), bound + 1) > bound)
        return "the object path is " + TooLongString(limits);
    DBusMessageIter it;
    if (!dbus_message_iter_init(msg, &it))
        return {};
    const char* member = dbus_message_get_member(msg);
    const bool invoke = member && std::strcmp(member, "Invoke") == 0;
    int dispid = 0;
    bool knownId = false;
    for (int index = 0; dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_INVALID; ++index) {
        int arrayLimit = limits.maxArrayElements;
        if (invoke && index == 0 && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_INT32) {
            dbus_message_iter_get_basic(&it, &dispid);
            knownId = limits.invokeArity.count(dispid) != 0;
        }
        if (invoke && index == 1 && knownId)
            arrayLimit = limits.invokeArity.at(dispid);
        std::string why = CheckValue(&it, limits, arrayLimit);
        if (!why.empty()) {
            std::string text = "argument " + std::to_string(index + 1) + " of " +
                               (member ? member : "the call") + " holds " + why;
            if (invoke && index == 1 && knownId)
                text +=
                    " (dispatch id " + std::to_string(dispid) + " takes " + std::to_string(arrayLimit) + ")";
            return text;
        }
        dbus_message_iter_next(&it);
    }
    return {};
}

DBusHandlerResult GuardFilter(DBusConnection* connection, DBusMessage* msg, void*) {
    if (dbus_message_get_type(msg) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* path = dbus_message_get_path(msg);
    std::string why;
    {
        // The check reads the limits in place, under the lock, rather than copying them for each call.
        std::lock_guard<std::mutex> lock(RegistryMutex());
        const Guarded* found = nullptr;
        for (const Guarded& g : Registry())
            if (g.connection == connection && PathUnder(path, g.prefix))
                found = &g;
        if (!found)
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        why = CheckCall(msg, found->limits);
    }
    if (why.empty())
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    if (!dbus_message_get_no_reply(msg)) {
        if (DBusMessage* reply = dbus_message_new_error(msg, kErrLimitsExceeded, why.c_str())) {
            dbus_connection_send(connection, reply, nullptr);
            dbus_message_unref(reply);
        }
    }
    return DBUS_HANDLER_RESULT_HANDLED;
}

using AddFilterFunction = dbus_bool_t (*)(DBusConnection*, DBusHandleMessageFunction, void*,
                                          DBusFreeFunction);

AddFilterFunction LibdbusAddFilter() {
    static const auto real =
        reinterpret_cast<AddFilterFunction>(dlvsym(RTLD_NEXT, "dbus_connection_add_filter", "LIBDBUS_1_3"));
    return real;
}

} // namespace

extern "C" dbus_bool_t dbus_connection_add_filter(DBusConnection* connection,
                                                  DBusHandleMessageFunction function, void* userData,
                                                  DBusFreeFunction freeData) {
    AddFilterFunction real = LibdbusAddFilter();
    if (!real)
        return FALSE;
    const dbus_int32_t slot = GuardSlot();
    if (slot >= 0 && function != &GuardFilter && !dbus_connection_get_data(connection, slot) &&
        real(connection, &GuardFilter, nullptr, nullptr)) {
        static char marker;
        dbus_connection_set_data(connection, slot, &marker, nullptr);
    }
    return real(connection, function, userData, freeData);
}

bool GuardIncomingCalls(const QDBusConnection& bus, const QString& pathPrefix, const CCallLimits& limits) {
    auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
    const dbus_int32_t slot = GuardSlot();
    if (!connection || slot < 0 || !dbus_connection_get_data(connection, slot))
        return false;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().push_back(Guarded{connection, pathPrefix.toStdString(), limits});
    return true;
}

void UnguardIncomingCalls(const QDBusConnection& bus, const QString& pathPrefix) {
    auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
    const std::string prefix = pathPrefix.toStdString();
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto& r = Registry();
    for (auto it = r.begin(); it != r.end();)
        it = (it->connection == connection && it->prefix == prefix) ? r.erase(it) : std::next(it);
}
