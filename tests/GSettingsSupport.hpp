// What the tests of the desktop's settings readers share: another program
// changing a GNOME key, and a wait on the reader's own word that it changed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include "quorlin/platform/linux/Gio.hpp"

namespace quorlin::testing {

// Runs the event loop until `done` holds, each `changed` of the reader asking
// again. The bound only guards against a hang; nothing is polled.
template <typename Reader, typename Signal>
bool waitForChange(Reader& reader, Signal changed, const std::function<bool()>& done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection asking = QObject::connect(&reader, changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    bound.start(120000);
    loop.exec();
    QObject::disconnect(asking);
    return done();
}

// Another program sets a key of that GNOME schema, as the desktop's own
// settings would.
inline void gsettingsSet(const std::string& schema, const std::string& key, const std::string& value)
{
    const gchar* argv[] = { "gsettings", "set", schema.c_str(), key.c_str(), value.c_str(), nullptr };
    gint status = 0;
    GError* error = nullptr;
    const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
        nullptr, nullptr, nullptr, &status, &error);
    if (error != nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
    }
    EXPECT_TRUE(ran && g_spawn_check_wait_status(status, nullptr))
        << "gsettings set " << schema << " " << key << " " << value;
}

} // namespace quorlin::testing
