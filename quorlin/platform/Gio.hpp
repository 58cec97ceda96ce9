// GIO's headers, safe to include beside Qt's: Qt defines `signals` as a
// keyword, and GIO uses the word as a field name.
#pragma once

#include <memory>

#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace quorlin {

// GIO's objects are reference counted: one owner gives its reference back.
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};

} // namespace quorlin
