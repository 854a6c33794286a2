#include <windows.h>

#include "core/error_text.hpp"
#include "program/velmora3.hpp"
#include "win32/application.hpp"
#include "win32/text.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        velmora::win32::Application application;
        return velmora::velmora3(application);
    } catch (const std::exception& error) {
        // The program could not load: no window of it is left to own the box.
        MessageBoxW(nullptr, velmora::win32::Widen(velmora::ErrorBoxText(error.what())).c_str(),
                    L"Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return 1;
    }
}
