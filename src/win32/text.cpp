/*
 * Converts between UTF-8, UTF-16 and the ANSI code page, and builds the system's error texts on
 * top of that. Widen and Encode each call the system twice, first to measure and then to fill a
 * string of that size.
 */
#include "win32/text.hpp"

#include "core/error_text.hpp"

namespace velmora::win32 {

std::wstring Widen(std::string_view text) {
    const int size = static_cast<int>(text.size());
    // As the length is passed, no terminating zero is counted: "abc" gives 3, not 4. Empty text
    // gives 0 and so an empty string.
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

namespace {

std::string Encode(UINT codePage, std::wstring_view text) {
    const int size = static_cast<int>(text.size());
    std::string encoded(static_cast<std::size_t>(WideCharToMultiByte(codePage, 0, text.data(), size, nullptr,
                                                                     0, nullptr, nullptr)),
                        '\0');
    WideCharToMultiByte(codePage, 0, text.data(), size, encoded.data(), static_cast<int>(encoded.size()),
                        nullptr, nullptr);
    return encoded;
}

} // namespace

std::string Narrow(std::wstring_view text) {
    return Encode(CP_UTF8, text);
}

std::string Ansi(std::string_view text) {
    // Goes by way of UTF-16; a character the ANSI code page lacks may come out as a substitute.
    return Encode(CP_ACP, Widen(text));
}

std::string SystemErrorText(DWORD code) {
    wchar_t buffer[512];
    // The line break the system's messages end in is OsErrorText's to drop.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        code, 0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    // When no message is found length is 0, so the unfilled buffer is not read.
    return Narrow({buffer, length});
}

std::string LastErrorText() {
    // Taken first, since the calls made while building the text can change the thread's last
    // error.
    const DWORD code = GetLastError();
    return OsErrorText(code, SystemErrorText(code));
}

} // namespace velmora::win32
