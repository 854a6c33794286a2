#include "win32/instance_guard.hpp"

#include "core/instance_key.hpp"
#include "platform/hand_over.hpp"
#include "win32/text.hpp"
#include "win32/unique_handle.hpp"

#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace velmora::win32 {

namespace {

// What the running copy shares with later ones, under the lock.
struct SharedRecord {
    // 64 bits whatever the build, so copies of either width read it alike.
    std::uint64_t applicationWindow;
};

class Guard final : public platform::InstanceGuard {
public:
    Guard(KernelHandle lock, KernelHandle record) : m_lock(std::move(lock)), m_record(std::move(record)) {}

private:
    KernelHandle m_lock;
    KernelHandle m_record;
};

std::wstring ObjectName(std::wstring_view kind, std::wstring_view exePath) {
    // The file system ignores letter case, and so does the one-copy rule: folded as the file system
    // compares names (in upper case, by no language's rules).
    std::wstring folded(exePath.size(), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, exePath.data(), static_cast<int>(exePath.size()),
                  folded.data(), static_cast<int>(folded.size()), nullptr, nullptr, 0);
    return L"Local\\Velmora3." + std::wstring(kind) + L"." + Widen(InstanceKey(Narrow(folded)));
}

// This copy's arguments, each followed by a line break.
std::wstring ArgumentLines() {
    int count = 0;
    const LocalMemory arguments(CommandLineToArgvW(GetCommandLineW(), &count));
    std::wstring lines;
    for (int i = 1; arguments && i < count; ++i) {
        lines += arguments.get()[i];
        lines += L"\r\n";
    }
    return lines;
}

// Whether the running copy took this copy's arguments before the deadline.
bool HandOver(HWND runningWindow, HWND applicationWindow, std::chrono::steady_clock::time_point deadline) {
    // Asynchronously: a window of another thread would otherwise be restored by a message sent to a
    // copy that may not answer.
    if (IsIconic(runningWindow))
        ShowWindowAsync(runningWindow, SW_RESTORE);
    SetForegroundWindow(runningWindow);
    std::wstring lines = ArgumentLines();
    COPYDATASTRUCT data{0, static_cast<DWORD>((lines.size() + 1) * sizeof(wchar_t)), lines.data()};
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Blocking: while it waits, this copy's own half-made windows take no messages. A running copy
    // that does not answer in time is not waited for longer.
    return SendMessageTimeoutW(runningWindow, WM_COPYDATA, reinterpret_cast<WPARAM>(applicationWindow),
                               reinterpret_cast<LPARAM>(&data), SMTO_BLOCK,
                               static_cast<UINT>(std::max<long long>(left.count(), 0)), nullptr) != 0;
}

// The running copy's application window, or null once this copy has taken the place itself.
HWND TakeOrFind(const KernelHandle& lock, KernelHandle& record, std::wstring_view exePath,
                HWND applicationWindow) {
    // A copy that died holding the lock left the record as it was: the lock is ours all the same.
    const DWORD wait = WaitForSingleObject(lock.get(), INFINITE);
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
        throw platform::Error(LastErrorText());
    const MutexOwnership owned(lock.get());

    record = KernelHandle(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                             sizeof(SharedRecord), ObjectName(L"Window", exePath).c_str()));
    if (!record)
        throw platform::Error(LastErrorText());
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    const MappedView view(MapViewOfFile(record.get(), FILE_MAP_WRITE, 0, 0, sizeof(SharedRecord)));
    if (!view)
        throw platform::Error(LastErrorText());
    auto& shared = *static_cast<SharedRecord*>(view.get());
    if (existed && shared.applicationWindow != 0)
        return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(shared.applicationWindow));
    shared.applicationWindow = reinterpret_cast<std::uintptr_t>(applicationWindow);
    return nullptr;
}

} // namespace

std::unique_ptr<platform::InstanceGuard> ClaimInstance(std::wstring_view exePath, HWND applicationWindow) {
    KernelHandle lock(CreateMutexW(nullptr, FALSE, ObjectName(L"Lock", exePath).c_str()));
    if (!lock)
        throw platform::Error(LastErrorText());
    return platform::ClaimOrHandOver(
        [&](std::chrono::steady_clock::time_point deadline, std::unique_ptr<platform::InstanceGuard>& held) {
            KernelHandle record;
            const HWND runningWindow = TakeOrFind(lock, record, exePath, applicationWindow);
            if (!runningWindow) {
                held = std::make_unique<Guard>(std::move(lock), std::move(record));
                return ClaimTry::Held;
            }
            // Let go first: should the running copy end meanwhile, the next start finds no record of it.
            record = KernelHandle();
            if (HandOver(runningWindow, applicationWindow, deadline))
                return ClaimTry::Taken;
            return IsWindow(runningWindow) ? ClaimTry::Unanswered : ClaimTry::NoOne;
        });
}

} // namespace velmora::win32
