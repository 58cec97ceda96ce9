// Quorlin's KWin script: KWin tells no other program which window has the
// focus on Wayland, so this script, which Quorlin loads at its start through
// KWin's scripting interface, reports every activation to Quorlin's D-Bus
// object: the window's desktop-file name and its window class, both empty
// when no window has the focus.

// KWin 5.27 and 6 give the window class as text; KWin 5 keeps it as bytes,
// which a script engine may hand over as such (an ArrayBuffer).
function text(value) {
    if (value === undefined || value === null)
        return "";
    if (value instanceof ArrayBuffer)
        return String.fromCharCode.apply(null, new Uint8Array(value));
    return String(value);
}

function report(window) {
    var desktopFileName = "";
    var resourceClass = "";
    if (window) {
        desktopFileName = text(window.desktopFileName);
        resourceClass = text(window.resourceClass);
    }
    callDBus("com.example.Quorlin.FrontApp", "/com/example/Quorlin/FrontApp", "com.example.Quorlin.FrontApp",
        "WindowActivated", desktopFileName, resourceClass);
}

// Plasma 6 speaks of windows, Plasma 5 of clients.
if (workspace.windowActivated) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
