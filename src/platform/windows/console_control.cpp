#include "platform/windows/console_control.h"

#include <atomic>

namespace podium {

namespace {

constexpr int kInterruptStatus = 128 + 2;   // SIGINT
constexpr int kHangUpStatus = 128 + 1;      // SIGHUP
constexpr int kTerminateStatus = 128 + 15;  // SIGTERM
// How long the handler keeps a closing console's process alive for the run to
// end by itself; the system allows about five seconds.
constexpr DWORD kGraceMilliseconds = 4000;

std::atomic<int> gEndStatus{0};
HANDLE gEndEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  int status = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      status = kInterruptStatus;
      break;
    case CTRL_CLOSE_EVENT:
      status = kHangUpStatus;
      break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      status = kTerminateStatus;
      break;
    default:
      return FALSE;
  }
  int none = 0;
  gEndStatus.compare_exchange_strong(none, status);
  if (gEndEvent != nullptr) {
    ::SetEvent(gEndEvent);
  }
  if (status != kInterruptStatus) {
    // The process ends when main returns; until then this thread keeps the
    // system from ending it in the middle of restoring the console.
    ::Sleep(kGraceMilliseconds);
  }
  return TRUE;
}

}  // namespace

ConsoleControlGuard::ConsoleControlGuard() {
  gEndStatus = 0;
  gEndEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ConsoleControlGuard::~ConsoleControlGuard() {
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  if (gEndEvent != nullptr) {
    ::CloseHandle(gEndEvent);
    gEndEvent = nullptr;
  }
  gEndStatus = 0;
}

int PendingConsoleEnd() { return gEndStatus.load(); }

HANDLE ConsoleEndEvent() { return gEndEvent; }

}  // namespace podium
