/*
 * Owns the one AppState; a reset assigns over it, so references from appState() stay valid.
 */
#include "shell/AppState.h"

namespace shell {

namespace {
AppState g_state;
}

AppState &appState()
{
    return g_state;
}

void resetAppState()
{
    g_state = AppState();
}

} // namespace shell
