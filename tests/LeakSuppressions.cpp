// Qt keeps its font caches in thread storage that is torn down before a
// QApplication held in a function-local static is; what the caches hold is
// then reported as leaked at exit. They belong to Qt and the font libraries,
// not to the program, so LeakSanitizer leaves exactly those libraries out.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\n"
           "leak:libfreetype.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libfontconfig.so\n"
           // The session bus connection of the X11 test program's application,
           // which is never destroyed (see tests/x11/X11Support.hpp).
           "leak:libdbus-1.so\n";
}
