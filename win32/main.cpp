#include "form/languages.h"
#include "win32/exception_display.h"
#include "win32/user_languages.h"
#include "win32/win32_window.h"

#include <ole2.h>
#include <windows.h>

namespace {

// Every DLL that the program or a DLL of the system loads from here on comes from the system
// folder, never from the program's folder or the current one, where a download may lie beside
// it. The DLLs it imports are the system's own, which Windows takes from there anyway. Only a
// Windows 7 without the update that brought the call lacks it; there it keeps its defaults.
void LoadDllsFromSystemFolderOnly() {
    using SetDirectories = BOOL(WINAPI *)(DWORD);
    const auto set = reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (set != nullptr) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace

// Starts the window and runs the message loop until it closes. Returns 0 in every case: a
// failure at start-up is shown in the error box, and the program then ends.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    LoadDllsFromSystemFolderOnly();
    // The thread is an apartment of its own, so that screen readers' calls of the controls'
    // accessible objects come to it through its message loop. Without it the window still
    // works; only those calls fail.
    const bool ole = SUCCEEDED(OleInitialize(nullptr));
    try {
        // The texts are the user's language's from the first control on. A language without
        // a catalogue shows the window's own texts: Windows has no C locale to ask for them.
        ChooseLanguage(UserUiLanguages());
        Win32Window window(instance);
        SetExceptionOwner(window.Window());
        ShowWindow(window.Window(), showCommand);
        UpdateWindow(window.Window());
        MSG message{};
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Tab and the arrow keys move between the controls, as in a dialog.
            if (IsDialogMessageW(window.Window(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    } catch (...) {
        ShowException(std::current_exception());
    }
    if (ole) OleUninitialize();
    return 0;
}
