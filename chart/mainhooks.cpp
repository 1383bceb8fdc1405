/*
 * Installed hooks live in a file-wide pointer; when it is null, a function-local default instance
 * is used, so MainHooks always returns an object.
 */
#include "chart/mainhooks.h"

#include "marketdata/debuglog.h"

namespace {

MainWindowHooks& defaultHooks() {
    static MainWindowHooks hooks;
    return hooks;
}

MainWindowHooks* g_hooks = nullptr;

} // namespace

bool MainWindowHooks::DebugMode() const {
    return Debug().DebugMode();
}

MainWindowHooks& MainHooks() {
    return g_hooks != nullptr ? *g_hooks : defaultHooks();
}

MainWindowHooks* SetMainHooks(MainWindowHooks* hooks) {
    MainWindowHooks* previous = g_hooks;
    g_hooks = hooks;
    return previous;
}
