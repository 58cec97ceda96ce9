// Preloaded into the program by the tests (LD_PRELOAD): SIGUSR2 holds the
// thread it is sent to in its handler for good, as long work holds a busy
// event loop. Other signals still run their handlers on that thread, but its
// event loop never turns again.
#include <signal.h>
#include <unistd.h>

namespace {

void holdForGood(int)
{
    for (;;)
        ::pause();
}

__attribute__((constructor)) void installHold()
{
    struct sigaction action { };
    action.sa_handler = holdForGood;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR2, &action, nullptr);
}

} // namespace
