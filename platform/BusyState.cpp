// The busy depth and the handlers told when it ends.
#include "platform/BusyState.h"

#include <map>

namespace {
int g_busyDepth = 0;
int g_nextToken = 1;

std::map<int, std::function<void()>>& Handlers() {
    static std::map<int, std::function<void()>> handlers;
    return handlers;
}
} // namespace

CBusyScope::CBusyScope() {
    ++g_busyDepth;
}

CBusyScope::~CBusyScope() {
    if (--g_busyDepth != 0)
        return;
    // A copy: a handler may remove itself.
    auto handlers = Handlers();
    for (auto& [token, fn] : handlers)
        fn();
}

int AfxBusyDepth() {
    return g_busyDepth;
}

int AfxAddBusyEndedHandler(std::function<void()> fn) {
    int token = g_nextToken++;
    Handlers()[token] = std::move(fn);
    return token;
}

void AfxRemoveBusyEndedHandler(int token) {
    Handlers().erase(token);
}
