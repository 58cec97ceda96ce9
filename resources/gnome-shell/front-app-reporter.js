// GNOME Shell tells no other program which window has the focus on Wayland.
// This reporter tells Quorlin: on every change of the focused window, and
// whenever Quorlin appears on the session bus, it calls Quorlin's object
// with the window's application id (its desktop file) and its window class,
// both empty when no window has the focus; and whenever an application
// starts or ends, it reports the running applications, each by the same two
// texts, so that Quorlin can offer them. It reads nothing else and reports
// to no one else.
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
        this._apps = Shell.AppSystem.get_default();
        this._focus = global.display.connect('notify::focus-window', () => this._report());
        this._running = this._apps.connect('app-state-changed', () => this._reportOpen());
        // The watch says at once when Quorlin is on the bus already: the
        // first reports go then, once.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, SERVICE, Gio.BusNameWatcherFlags.NONE, () => {
            this._report();
            this._reportOpen();
        }, null);
    }

    disable() {
        global.display.disconnect(this._focus);
        this._apps.disconnect(this._running);
        Gio.bus_unwatch_name(this._watch);
        this._tracker = null;
        this._apps = null;
        // Switched off: the window in front and the running applications
        // are no longer known.
        this._call('WindowActivated', new GLib.Variant('(ss)', ['', '']));
        this._call('WindowsOpen', new GLib.Variant('(avav)', [[], []]));
    }

    // The application's desktop-file id; empty for the made-up ids
    // ("window:12") of windows without a desktop file.
    _appId(app) {
        const id = app ? app.get_id() : null;
        return id && id.endsWith('.desktop') ? id : '';
    }

    _report() {
        const window = global.display.focus_window;
        let appId = '';
        let windowClass = '';
        if (window) {
            appId = this._appId(this._tracker.get_window_app(window));
            windowClass = window.get_wm_class() || '';
        }
        this._call('WindowActivated', new GLib.Variant('(ss)', [appId, windowClass]));
    }

    // One entry for each running application that has a window on the task
    // bar: its id and the class of that window.
    _reportOpen() {
        const appIds = [];
        const windowClasses = [];
        for (const app of this._apps.get_running()) {
            const window = app.get_windows().find(each => !each.skip_taskbar);
            if (!window)
                continue;
            appIds.push(new GLib.Variant('s', this._appId(app)));
            windowClasses.push(new GLib.Variant('s', window.get_wm_class() || ''));
        }
        this._call('WindowsOpen', new GLib.Variant('(avav)', [appIds, windowClasses]));
    }

    _call(method, parameters) {
        Gio.DBus.session.call(SERVICE, PATH, INTERFACE, method, parameters, null, Gio.DBusCallFlags.NO_AUTO_START,
            -1, null, null);
    }
}
