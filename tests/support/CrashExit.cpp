// Linked into the Windows test programs: an exception that nothing handles ends the program at
// once, with the exception's code as its exit status. Left to Wine, its debugger starts in auto
// mode and the crashed program ends with status 0 whenever its output is not a terminal, so
// CTest (and a parent waiting for a child) would count a crash as a pass.
#if defined(_WIN32)
#include <windows.h>

namespace {

LONG WINAPI endWithTheExceptionCode(EXCEPTION_POINTERS* info) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(info->ExceptionRecord->ExceptionCode));
    return EXCEPTION_EXECUTE_HANDLER;
}

// Installed while the program starts, before any test runs.
[[maybe_unused]] const bool installed =
    (SetUnhandledExceptionFilter(endWithTheExceptionCode), true);

} // namespace
#endif
