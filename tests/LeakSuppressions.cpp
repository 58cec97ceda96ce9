// Qt keeps its font caches in thread storage that is torn down before a
// QApplication held in a function-local static is; what the caches hold is
// then reported as leaked at exit. They belong to Qt and the font libraries,
// not to the program, so LeakSanitizer leaves exactly those libraries out.
// libdbus keeps a buffer of the session bus connection Qt opened, which it
// never frees, once the X11 tests' application is torn down.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\n"
           "leak:libfreetype.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
