// GIO's headers, safe to include beside Qt's: Qt defines `signals` as a
// keyword, and GIO uses the word as a field name.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

// Starts `app` on the links or file URIs given, with its output kept apart
// from this program's; false when it could not be started.
bool launchApart(GAppInfo* app, const std::vector<std::string>& uris);

// A local path as a file URI.
inline std::string fileURI(const std::string& path)
{
    const std::unique_ptr<GFile, GObjectRelease> file(g_file_new_for_path(path.c_str()));
    char* uri = g_file_get_uri(file.get());
    std::string text = uri != nullptr ? uri : "";
    g_free(uri);
    return text;
}

} // namespace quorlin
