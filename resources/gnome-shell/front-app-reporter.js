// GNOME Shell tells no other program which window has the focus on Wayland.
// This reporter tells Quorlin: on every change of the focused window, and
// whenever Quorlin appears on the session bus, it calls Quorlin's object
// with the window's application id (its desktop file) and its window class,
// both empty when no window has the focus. It reads nothing else and
// reports to no one else.
//
// Both forms of the extension are made from this one file: the build puts it
// into each form's extension.js, which supplies Gio, GLib and Shell and
// starts and stops the reporter as that form's shells expect.

const SERVICE = 'com.example.Quorlin.FrontApp';
const PATH = '/com/example/Quorlin/FrontApp';
const INTERFACE = 'com.example.Quorlin.FrontApp';

class FrontAppReporter {
    enable() {
        this._tracker = Shell.WindowTracker.get_default();
        this._focus = global.display.connect('notify::focus-window', () => this._report());
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, SERVICE, Gio.BusNameWatcherFlags.NONE,
            () => this._report(), null);
        this._report();
    }

    disable() {
        global.display.disconnect(this._focus);
        Gio.bus_unwatch_name(this._watch);
        this._tracker = null;
        // Switched off: the window in front is no longer known.
        this._call('', '');
    }

    _report() {
        const window = global.display.focus_window;
        let appId = '';
        let windowClass = '';
        if (window) {
            const app = this._tracker.get_window_app(window);
            const id = app ? app.get_id() : null;
            // Windows without a desktop file get made-up ids ("window:12").
            if (id && id.endsWith('.desktop'))
                appId = id;
            windowClass = window.get_wm_class() || '';
        }
        this._call(appId, windowClass);
    }

    _call(appId, windowClass) {
        Gio.DBus.session.call(SERVICE, PATH, INTERFACE, 'WindowActivated',
            new GLib.Variant('(ss)', [appId, windowClass]), null, Gio.DBusCallFlags.NO_AUTO_START, -1, null,
            null);
    }
}
