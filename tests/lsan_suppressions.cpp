// Leaks that LeakSanitizer reports inside system libraries (font configuration, TLS, Qt's
// platform plugins, the web engine's process-wide caches), not in our code. Compiled into every test program
// so that the suppressions hold however the tests are started; leak checking stays on for ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libQt5Gui.so\n"
           "leak:libqoffscreen.so\n"
           "leak:libcrypto.so\n"
           "leak:libssl.so\n"
           "leak:libQt5WebKit.so\n";
}
