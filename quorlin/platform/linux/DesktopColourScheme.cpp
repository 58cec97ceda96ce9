/*
 * Keeps one current preference out of three sources that report at different times. The
 * constructor reads GNOME's key at once, asks the portal without waiting, and subscribes to
 * changes of each. Every later report goes through settle, which stores the portal's and GNOME's
 * last values, picks the result by rank and signals only when that result differs. Qt's value is
 * not stored but asked for afresh whenever the other two leave the preference open.
 */
#include "quorlin/platform/linux/DesktopColourScheme.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QStyleHints>

#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/SessionBus.hpp"

namespace quorlin {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");

// The portal wraps the value in a variant; its older Read method wraps it twice.
QVariant unwrapped(QVariant value)
{
    // Loops because the depth differs by method: a doubly wrapped 1 takes two rounds, a plain
    // value none.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

// Owns the GSettings reference, and keeps GLib's types out of the header. The pointer stays null
// where the schema or its key is not installed.
struct DesktopColourScheme::Gnome {
    GSettings* settings = nullptr;
    ~Gnome()
    {
        if (settings != nullptr)
            g_object_unref(settings);
    }
};

DesktopColourScheme::DesktopColourScheme()
    : gnome_(std::make_unique<Gnome>())
{
    // GNOME's own key, read where no portal answers (a session without
    // xdg-desktop-portal); GSettings signals a key once it was read with a
    // handler connected, so the handler comes first.
    GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
    // Looked up first because GSettings aborts the whole program when asked for a schema that is
    // not installed. The lookup just gives null.
    GSettingsSchema* schema = installed != nullptr
        ? g_settings_schema_source_lookup(installed, "org.gnome.desktop.interface", TRUE)
        : nullptr;
    if (schema != nullptr) {
        // An older schema may lack the key, and reading a key the schema does not have aborts as
        // well.
        if (g_settings_schema_has_key(schema, "color-scheme")) {
            gnome_->settings = g_settings_new_full(schema, nullptr, nullptr);
            // The swapped form passes the object as the handler's first argument, which is why the
            // lambda takes only self.
            g_signal_connect_swapped(gnome_->settings, "changed::color-scheme",
                G_CALLBACK(+[](DesktopColourScheme* self) {
                    gchar* value = g_settings_get_string(self->gnome_->settings, "color-scheme");
                    const Preference read = fromGnome(value != nullptr ? value : "");
                    g_free(value);
                    // Only GNOME's part is renewed. The portal's last answer is passed back
                    // unchanged and still outranks it.
                    self->settle(self->portal_, read);
                }),
                this);
            gchar* value = g_settings_get_string(gnome_->settings, "color-scheme");
            gnomeKey_ = fromGnome(value != nullptr ? value : "");
            g_free(value);
        }
        // The settings object keeps its own reference to the schema, so this one can go.
        g_settings_schema_unref(schema);
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // KDE's platform theme, and any other Qt knows, says it through Qt.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(
            application->styleHints(), &QStyleHints::colorSchemeChanged, this, [this] { settle(portal_, gnomeKey_); });
#endif

    QDBusConnection bus = SessionBus::qt();
    if (bus.isConnected()) {
        // The slot takes the whole message: QtDBus refused the slot with the
        // signal's three typed parameters (connect returned false), and so
        // no change of the scheme ever arrived.
        bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
            SLOT(portalSettingChanged(QDBusMessage)));
        // Asked without waiting: the start does not hang on a slow portal.
        QDBusMessage ask
            = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("ReadOne"));
        ask << appearanceGroup << schemeKey;
        // Being a child of this object, the watcher goes with it, so a late reply never reaches a
        // destroyed object.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, bus](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusMessage reply = call->reply();
            // An error reply, as from a portal without ReadOne, or one without arguments falls
            // through to the older method.
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                settle(fromPortal(unwrapped(reply.arguments().constFirst()).toUInt()), gnomeKey_);
                return;
            }
            // Portals before version 2 have only Read.
            QDBusMessage old
                = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
            old << appearanceGroup << schemeKey;
            auto* again = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(old), this);
            connect(again, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* oldCall) {
                oldCall->deleteLater();
                const QDBusMessage oldReply = oldCall->reply();
                // When this fails too, the portal's value stays unset and GNOME's key or Qt goes
                // on deciding.
                if (oldReply.type() == QDBusMessage::ReplyMessage && !oldReply.arguments().isEmpty())
                    settle(fromPortal(unwrapped(oldReply.arguments().constFirst()).toUInt()), gnomeKey_);
            });
        });
    }
    // Replies arrive only through the event loop, so this runs before any of them and gives a
    // preference right after construction.
    settle(std::nullopt, gnomeKey_);
}

DesktopColourScheme::~DesktopColourScheme()
{
    // The handler holds a bare pointer to this object. It is disconnected while the settings are
    // still there, since gnome_ is released only after this body.
    if (gnome_->settings != nullptr)
        g_signal_handlers_disconnect_by_data(gnome_->settings, this);
}

ColourScheme::Preference DesktopColourScheme::fromPortal(unsigned value)
{
    // Any other number counts as no preference, as does a value that toUInt cannot convert, which
    // gives 0.
    return value == 1 ? Preference::dark : value == 2 ? Preference::light : Preference::none;
}

ColourScheme::Preference DesktopColourScheme::fromGnome(const std::string& value)
{
    return value == "prefer-dark" ? Preference::dark : value == "prefer-light" ? Preference::light : Preference::none;
}

void DesktopColourScheme::portalSettingChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The portal sends this signal for every setting it has, with group, key and value, so all but
    // the colour scheme are dropped here.
    if (arguments.size() == 3 && arguments[0].toString() == appearanceGroup && arguments[1].toString() == schemeKey)
        settle(fromPortal(unwrapped(arguments[2]).toUInt()), gnomeKey_);
}

ColourScheme::Preference DesktopColourScheme::preference() const
{
    return shown_;
}

void DesktopColourScheme::settle(std::optional<Preference> portal, std::optional<Preference> gnome)
{
    // Both values are replaced on each call, so a caller with news of one source must pass the
    // stored value of the other.
    portal_ = portal;
    gnomeKey_ = gnome;
    Preference now = Preference::none;
    if (portal_)
        now = *portal_;
    else if (gnomeKey_)
        now = *gnomeKey_;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    // Reached also when the portal answered 0: GNOME's key is then passed over, even at
    // "prefer-dark", and Qt is asked.
    if (now == Preference::none) {
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            const Qt::ColorScheme scheme = application->styleHints()->colorScheme();
            now = scheme == Qt::ColorScheme::Dark  ? Preference::dark
                : scheme == Qt::ColorScheme::Light ? Preference::light
                                                   : Preference::none;
        }
    }
#endif
    // A change in a lower source often alters nothing: with the portal at dark, GNOME's key
    // turning to "prefer-light" ends here.
    if (now == shown_)
        return;
    // Stored before the signal, so that a slot calling preference() reads the new value.
    shown_ = now;
    emit changed();
}

} // namespace quorlin
