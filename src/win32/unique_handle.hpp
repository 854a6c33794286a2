#pragma once

#include <windows.h>

#include <utility>

namespace velmora::win32 {

// Owns one OS handle and gives it back with Close when it goes.
template <class H, auto Close> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : m_handle(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, H{})) {}
    UniqueHandle& operator=(UniqueHandle other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    ~UniqueHandle() {
        if (m_handle)
            Close(m_handle);
    }

    H get() const { return m_handle; }
    explicit operator bool() const { return m_handle != H{}; }

private:
    H m_handle{};
};

using KernelHandle = UniqueHandle<HANDLE, CloseHandle>;
using WindowHandle = UniqueHandle<HWND, DestroyWindow>;
using FontHandle = UniqueHandle<HFONT, DeleteObject>;
using BitmapHandle = UniqueHandle<HBITMAP, DeleteObject>;
using IconHandle = UniqueHandle<HICON, DestroyIcon>;
using MenuHandle = UniqueHandle<HMENU, DestroyMenu>;
using KeyHandle = UniqueHandle<HKEY, RegCloseKey>;
using DcHandle = UniqueHandle<HDC, DeleteDC>;
using MappedView = UniqueHandle<void*, UnmapViewOfFile>;
using LocalMemory = UniqueHandle<LPWSTR*, LocalFree>;
// Owning a mutex, not its handle: "closing" gives the ownership back.
using MutexOwnership = UniqueHandle<HANDLE, ReleaseMutex>;

} // namespace velmora::win32
