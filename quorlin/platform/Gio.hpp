// GIO's headers, safe to include beside Qt's: Qt defines `signals` as a
// keyword, and GIO uses the word as a field name.
#pragma once

#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")
