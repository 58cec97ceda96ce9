// Quorlin's KWin script: KWin tells no other program which window has the
// focus on Wayland, so this script, which Quorlin loads at its start through
// KWin's scripting interface, reports every activation to Quorlin's D-Bus
// object: the window's desktop-file name and its window class, both empty
// when no window has the focus. It also reports the open windows, each by
// the same two texts, whenever one opens or closes, so that Quorlin can
// offer the running applications.

// KWin 5.27 and 6 give the window class as text; KWin 5 keeps it as bytes,
// which a script engine may hand over as such (an ArrayBuffer). Read byte by
// byte: Qt's engine hands fromCharCode.apply a typed array's bytes as zeros.
function text(value) {
    if (value === undefined || value === null)
        return "";
    if (value instanceof ArrayBuffer) {
        var bytes = new Uint8Array(value);
        var chars = "";
        for (var i = 0; i < bytes.length; ++i)
            chars += String.fromCharCode(bytes[i]);
        return chars;
    }
    return String(value);
}

function call(method, first, second) {
    callDBus("com.example.Quorlin.FrontApp", "/com/example/Quorlin/FrontApp", "com.example.Quorlin.FrontApp",
        method, first, second);
}

function report(window) {
    var desktopFileName = "";
    var resourceClass = "";
    if (window) {
        desktopFileName = text(window.desktopFileName);
        resourceClass = text(window.resourceClass);
    }
    call("WindowActivated", desktopFileName, resourceClass);
}

// Plasma 6 speaks of windows, Plasma 5 of clients.
var plasma6 = !!workspace.windowActivated;

function windows() {
    return plasma6 ? workspace.windowList() : workspace.clientList();
}

// The application windows a task bar would show; `gone` is a window being
// closed, which KWin may still list (the script engine hands over one
// object for each window, so it compares as the same).
function reportOpen(gone) {
    var desktopFileNames = [];
    var resourceClasses = [];
    var all = windows();
    for (var i = 0; i < all.length; ++i) {
        var window = all[i];
        if (window === gone || !window.normalWindow || window.skipTaskbar)
            continue;
        desktopFileNames.push(text(window.desktopFileName));
        resourceClasses.push(text(window.resourceClass));
    }
    call("WindowsOpen", desktopFileNames, resourceClasses);
}

if (plasma6) {
    workspace.windowActivated.connect(report);
    workspace.windowAdded.connect(function () { reportOpen(null); });
    workspace.windowRemoved.connect(reportOpen);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    workspace.clientAdded.connect(function () { reportOpen(null); });
    workspace.clientRemoved.connect(reportOpen);
    report(workspace.activeClient);
}
reportOpen(null);
