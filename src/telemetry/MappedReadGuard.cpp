#include "telemetry/MappedReadGuard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace rovana {

namespace {
thread_local sigjmp_buf *tlsGuard = nullptr;
struct sigaction previousAction;

void OnSigbus(int sig, siginfo_t *, void *)
{
    if (sigjmp_buf *guard = tlsGuard) {
        tlsGuard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not a guarded read: put back what was there before; the faulting access repeats and
    // gets the process's usual treatment.
    sigaction(sig, &previousAction, nullptr);
}

void InstallHandler()
{
    struct sigaction action
    {
    };
    action.sa_sigaction = OnSigbus;
    action.sa_flags = SA_SIGINFO | SA_NODEFER; // no mask to restore after the jump
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousAction);
}
} // namespace

bool RunMappedReadGuarded(void (*fn)(void *), void *context)
{
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0)
        return false;
    tlsGuard = &guard;
    fn(context);
    tlsGuard = nullptr;
    return true;
}

} // namespace rovana
