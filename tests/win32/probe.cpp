// Looks at the running Quorvel window from outside, as a test needs: reads commands from
// standard input, one a line, and answers each with one line of JSON.
//   state         the main window, each of its controls (id, class, shown, place, text,
//                 selection), the focused control and the error box, if one is open
//   clip HEX...   puts the UTF-16 code units given in hex on the clipboard as text
//   select ID START END
//                 selects units [START, END) of the main window's edit control ID
//   windows       every shown top-level window: its title and the texts of its shown parts
//   version FILE  the version information of a program: product and file version, copyright
//   clipboard     the text on the clipboard
//   accessible    each control and key as Active Accessibility shows it to a screen reader
//                 (AccessibleObjectFromWindow): name, description, role, state, default action
//   press ID      the default action of that control's accessible object
//   hold FILE     opens the file shared with no one and keeps it open while the probe runs
//   close         closes the main window as its title bar's close button does, even while
//                 another program's box has the keyboard
//   describe WIDTH HEIGHT OUTPUT DPI [LANGUAGE]
//                 what the window's description says for a client area of WIDTH x HEIGHT
//                 at DPI with Out_Memo OUTPUT high (see window_description_json.h), its
//                 texts those that a user preferring LANGUAGE gets ("el", "ru"; the window's
//                 own texts without one)
// Texts are read with WM_GETTEXT, which the system carries across processes. The probe is
// aware of the dpi, so what it reads is in the screen's own pixels.
#include "form/languages.h"
#include "win32/text.h"
#include "win32/win32_window.h"
#include "window_description_json.h"

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Json(const std::wstring &text) {
    return JsonString(ToU16(text));
}

std::wstring TextOf(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::string Rect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    std::ostringstream out;
    out << "[" << rect.left << "," << rect.top << "," << rect.right - rect.left << ","
        << rect.bottom - rect.top << "]";
    return out.str();
}

std::string Control(HWND control, HWND main) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, main, reinterpret_cast<POINT *>(&rect), 2);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    std::ostringstream out;
    out << "{\"id\":" << GetDlgCtrlID(control) << ",\"class\":" << Json(ClassOf(control))
        << ",\"shown\":" << (IsWindowVisible(control) ? "true" : "false")
        << ",\"screen\":" << Rect(control) << ",\"client\":[" << rect.left << "," << rect.top << ","
        << rect.right - rect.left << "," << rect.bottom - rect.top << "]"
        << ",\"checked\":" << SendMessageW(control, BM_GETCHECK, 0, 0) << ",\"selection\":["
        << start << "," << end << "]"
        << ",\"text\":" << Json(TextOf(control)) << "}";
    return out.str();
}

struct ErrorBox {
    HWND owner = nullptr;
    HWND box = nullptr;
};

BOOL CALLBACK FindErrorBox(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && ClassOf(window) == L"#32770" &&
        TextOf(window) == L"\"Quorvel\"") {
        reinterpret_cast<ErrorBox *>(found)->box = window;
        return FALSE;
    }
    return TRUE;
}

std::string State() {
    HWND main = FindWindowW(L"QuorvelMainWindow", nullptr);
    if (main == nullptr) return "{\"found\":false}";
    RECT client{};
    GetClientRect(main, &client);
    std::ostringstream out;
    out << "{\"found\":true,\"shown\":" << (IsWindowVisible(main) ? "true" : "false")
        << ",\"title\":" << Json(TextOf(main)) << ",\"outer\":" << Rect(main) << ",\"clientSize\":["
        << client.right << "," << client.bottom << "]"
        << ",\"doubleClickTime\":" << GetDoubleClickTime() << ",\"desktop\":["
        << GetSystemMetrics(SM_XVIRTUALSCREEN) << "," << GetSystemMetrics(SM_YVIRTUALSCREEN) << ","
        << GetSystemMetrics(SM_CXVIRTUALSCREEN) << "," << GetSystemMetrics(SM_CYVIRTUALSCREEN)
        << "]";
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &thread);
    out << ",\"focus\":" << (thread.hwndFocus != nullptr ? GetDlgCtrlID(thread.hwndFocus) : 0);
    out << ",\"controls\":[";
    bool first = true;
    for (HWND child = GetWindow(main, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        out << (first ? "" : ",") << Control(child, main);
        first = false;
    }
    out << "]";
    ErrorBox error;
    EnumWindows(FindErrorBox, reinterpret_cast<LPARAM>(&error));
    if (error.box != nullptr) {
        std::wstring message;
        std::vector<int> buttons;
        for (HWND child = GetWindow(error.box, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (ClassOf(child) == L"Static" && GetDlgCtrlID(child) == 0xFFFF)
                message = TextOf(child);
            if (ClassOf(child) == L"Button" && IsWindowVisible(child))
                buttons.push_back(GetDlgCtrlID(child));
        }
        out << ",\"error\":{\"text\":" << Json(message)
            << ",\"ownedByMain\":" << (GetWindow(error.box, GW_OWNER) == main ? "true" : "false")
            << ",\"screen\":" << Rect(error.box) << ",\"buttons\":[";
        for (std::size_t index = 0; index < buttons.size(); ++index)
            out << (index ? "," : "") << buttons[index];
        out << "]}";
    } else {
        out << ",\"error\":null";
    }
    out << "}";
    return out.str();
}

// Opens the clipboard, waiting up to two seconds while another program has it open: the
// window reading a paste just asked for, or Wine handing the clipboard over to X.
bool OpenClipboardWaiting() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(10);
    }
    return false;
}

std::string Clip(std::istringstream &units) {
    std::wstring text;
    std::string hex;
    while (units >> hex)
        text += static_cast<wchar_t>(std::stoul(hex, nullptr, 16));
    if (!OpenClipboardWaiting()) return "{\"ok\":false}";
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *copy = static_cast<wchar_t *>(GlobalLock(memory));
    text.copy(copy, text.size());
    copy[text.size()] = L'\0';
    GlobalUnlock(memory);
    const bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return ok ? "{\"ok\":true}" : "{\"ok\":false}";
}

IAccessible *AccessibleOf(HWND window) {
    IAccessible *object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void **>(&object))))
        return nullptr;
    return object;
}

std::string Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR *),
                 IAccessible *object) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if ((object->*get)(self, &text) != S_OK || text == nullptr) return "null";
    const std::string json = Json(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
    return json;
}

long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT *),
            IAccessible *object) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT value{};
    if (FAILED((object->*get)(self, &value)) || value.vt != VT_I4) return -1;
    return value.lVal;
}

BOOL CALLBACK AddAccessible(HWND window, LPARAM out) {
    auto &json = *reinterpret_cast<std::string *>(out);
    IAccessible *object = AccessibleOf(window);
    json += std::string(json.size() > 1 ? "," : "") + "\"" + std::to_string(GetDlgCtrlID(window)) +
            "\":";
    if (object == nullptr) {
        json += "null";
        return TRUE;
    }
    json += "{\"name\":" + Text(&IAccessible::get_accName, object) +
            ",\"description\":" + Text(&IAccessible::get_accDescription, object) +
            ",\"action\":" + Text(&IAccessible::get_accDefaultAction, object) +
            ",\"role\":" + std::to_string(Number(&IAccessible::get_accRole, object)) +
            ",\"state\":" + std::to_string(Number(&IAccessible::get_accState, object)) + "}";
    object->Release();
    return TRUE;
}

std::string Accessible() {
    HWND main = FindWindowW(L"QuorvelMainWindow", nullptr);
    if (main == nullptr) return "{\"found\":false}";
    std::string out = "{";
    EnumChildWindows(main, AddAccessible, reinterpret_cast<LPARAM>(&out));
    return out + "}";
}

std::string Press(std::istringstream &words) {
    int id = 0;
    words >> id;
    HWND main = FindWindowW(L"QuorvelMainWindow", nullptr);
    HWND control = main != nullptr ? GetDlgItem(main, id) : nullptr;
    IAccessible *object = control != nullptr ? AccessibleOf(control) : nullptr;
    if (object == nullptr) return "{\"ok\":false}";
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    const HRESULT result = object->accDoDefaultAction(self);
    object->Release();
    return SUCCEEDED(result) ? "{\"ok\":true}" : "{\"ok\":false}";
}

// The handle stays open until the probe ends, as a program that holds the file would keep it.
std::string Hold(const std::wstring &file) {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle != INVALID_HANDLE_VALUE ? "{\"ok\":true}" : "{\"ok\":false}";
}

std::string CloseMain() {
    HWND main = FindWindowW(L"QuorvelMainWindow", nullptr);
    if (main == nullptr) return "{\"ok\":false}";
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    return "{\"ok\":true}";
}

std::string Describe(std::istringstream &words) {
    Size client;
    int outputHeight = 0;
    int dpi = 0;
    words >> client.width >> client.height >> outputHeight >> dpi;
    if (!words) return "{\"ok\":false}";
    std::string language;
    if (!(words >> language)) language = "C";
    ChooseLanguage(std::vector<std::string>{language});
    return DescribeWindowJson(client, outputHeight, dpi, kFirstControlId, kFirstKeyId);
}

std::string ClipboardText() {
    if (!OpenClipboardWaiting()) return "{\"ok\":false}";
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *units = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return "{\"ok\":true,\"text\":" + Json(text) + "}";
}

std::string Select(std::istringstream &words) {
    int id = 0;
    unsigned long start = 0;
    unsigned long end = 0;
    words >> id >> start >> end;
    HWND main = FindWindowW(L"QuorvelMainWindow", nullptr);
    HWND edit = main != nullptr ? GetDlgItem(main, id) : nullptr;
    if (!words || edit == nullptr) return "{\"ok\":false}";
    SendMessageW(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
    return "{\"ok\":true}";
}

BOOL CALLBACK AddText(HWND window, LPARAM texts) {
    if (IsWindowVisible(window))
        reinterpret_cast<std::vector<std::wstring> *>(texts)->push_back(TextOf(window));
    return TRUE;
}

BOOL CALLBACK AddWindow(HWND window, LPARAM out) {
    if (!IsWindowVisible(window)) return TRUE;
    std::vector<std::wstring> texts;
    EnumChildWindows(window, AddText, reinterpret_cast<LPARAM>(&texts));
    auto &json = *reinterpret_cast<std::string *>(out);
    json += std::string(json.size() > 1 ? "," : "") + "{\"title\":" + Json(TextOf(window)) +
            ",\"texts\":[";
    for (std::size_t index = 0; index < texts.size(); ++index)
        json += (index ? "," : "") + Json(texts[index]);
    json += "]}";
    return TRUE;
}

std::string Windows() {
    std::string out = "[";
    EnumWindows(AddWindow, reinterpret_cast<LPARAM>(&out));
    return out + "]";
}

std::wstring Wide(const std::string &utf8) {
    std::wstring wide(utf8.size(), L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                           wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return wide;
}

// Read through the system's own API, in the first language that the file lists.
std::string Version(const std::wstring &file) {
    DWORD ignored = 0;
    std::vector<char> data(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    if (data.empty() ||
        !GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data.size()), data.data()))
        return "{\"found\":false}";
    struct Translation {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translation), &size) ||
        size < sizeof *translation)
        return "{\"found\":false}";
    std::string out = "{\"found\":true";
    for (const wchar_t *name : {L"ProductVersion", L"FileVersion", L"LegalCopyright"}) {
        wchar_t path[64];
        std::swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
                      translation->codePage, name);
        wchar_t *value = nullptr;
        UINT length = 0;
        const bool found =
            VerQueryValueW(data.data(), path, reinterpret_cast<void **>(&value), &length) &&
            length > 0;
        out += ",\"" + std::string(name, name + std::wcslen(name)) +
               "\":" + (found ? Json(std::wstring(value)) : std::string("null"));
    }
    return out + "}";
}

} // namespace

int wmain() {
    // Window places in the screen's own pixels, whatever the dpi.
    SetProcessDPIAware();
    // The window's accessible objects come from another process, through COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "state")
            std::cout << State() << std::endl;
        else if (command == "clip")
            std::cout << Clip(words) << std::endl;
        else if (command == "select")
            std::cout << Select(words) << std::endl;
        else if (command == "describe")
            std::cout << Describe(words) << std::endl;
        else if (command == "clipboard")
            std::cout << ClipboardText() << std::endl;
        else if (command == "accessible")
            std::cout << Accessible() << std::endl;
        else if (command == "press")
            std::cout << Press(words) << std::endl;
        else if (command == "hold")
            std::cout << Hold(Wide(line.substr(line.find(' ') + 1))) << std::endl;
        else if (command == "close")
            std::cout << CloseMain() << std::endl;
        else if (command == "windows")
            std::cout << Windows() << std::endl;
        else if (command == "version")
            std::cout << Version(Wide(line.substr(line.find(' ') + 1))) << std::endl;
        else
            std::cout << "{\"unknown\":" << Json(std::wstring(line.begin(), line.end())) << "}"
                      << std::endl;
    }
    return 0;
}
