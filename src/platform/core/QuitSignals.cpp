/*
 * Turns SIGINT and SIGTERM into a stored number that ordinary code polls. The handler does nothing
 * but store it, since very little is allowed inside a signal handler.
 */
#include "platform/core/QuitSignals.h"

#include <signal.h>

#include <initializer_list>

namespace platform {
namespace {

volatile sig_atomic_t g_signal = 0;

extern "C" void OnQuitSignal(int sig) { g_signal = sig; }

void Handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(sig, &action, nullptr);
}

}  // namespace

void QuitSignals::Install() {
    // SA_RESETHAND: the second signal meets the default action and ends the process.
    for (int sig : {SIGINT, SIGTERM}) Handle(sig, OnQuitSignal, SA_RESETHAND | SA_RESTART);
}

bool QuitSignals::Requested() { return g_signal != 0; }

int QuitSignals::Signal() { return g_signal; }

void QuitSignals::Reset() {
    // Default actions go back before the clear, so a late signal cannot leave a request behind.
    for (int sig : {SIGINT, SIGTERM}) Handle(sig, SIG_DFL, 0);
    g_signal = 0;
}

}  // namespace platform
