// The Windows window with a large text in In_Memo: how long one more typed character and one
// paste of the whole text take until Out_Memo is up to date and both boxes are painted,
// beside plain edit controls doing the same with the whole result, and beside a plain edit
// control with nothing behind it given the same text and keystroke (what the system's box
// itself costs). Runs on a display (under Wine: QUORVEL_WINE_DISPLAY=1 scripts/wine-run.sh ...).
//
//     win32-window-bench [BYTES]   (default 1048576: 1 MiB of text as a UTF-8 file holds it)
#include "convert/entities.h"
#include "form/line_breaks.h"
#include "greek_corpus.h"
#include "utf/utf.h"
#include "win32/text.h"
#include "win32/win32_window.h"
#include "window_timings.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class Stopwatch {
public:
    Stopwatch() {
        QueryPerformanceFrequency(&frequency_);
        QueryPerformanceCounter(&start_);
    }
    double Milliseconds() const {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart - start_.QuadPart) * 1000.0 /
               static_cast<double>(frequency_.QuadPart);
    }

private:
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER start_{};
};

// Runs what the change queued (painting above all) until nothing is left.
void Settle(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void SetClipboardText(const std::u16string &text) {
    if (!OpenClipboard(nullptr)) std::exit(70);
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *copy = static_cast<char16_t *>(GlobalLock(memory));
    text.copy(copy, text.size());
    copy[text.size()] = u'\0';
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

std::u16string TextOf(HWND window) {
    std::u16string text;
    ReadWindowText(window, text);
    return text;
}

std::u16string Convert(const std::u16string &input, bool decode) {
    return decode ? DecodeEntities(input).value() : EncodeEntities(input);
}

// The window in the mode of the scenario, after the first click into In_Memo.
struct Window {
    std::unique_ptr<Win32Window> main;
    HWND in = nullptr;
    HWND out = nullptr;
};

Window NewWindow(HINSTANCE instance, bool decode) {
    Window window{std::make_unique<Win32Window>(instance)};
    HWND main = window.main->Window();
    ShowWindow(main, SW_SHOW);
    Settle(main);
    SendMessageW(GetDlgItem(main, IdOf(decode ? Control::RadioButton3 : Control::RadioButton1)),
                 BM_CLICK, 0, 0);
    window.in = GetDlgItem(main, IdOf(Control::In_Memo));
    window.out = GetDlgItem(main, IdOf(Control::Out_Memo));
    SendMessageW(window.in, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window.in, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Settle(main);
    return window;
}

// A plain edit like the window's boxes, with nothing behind it.
HWND PlainBox(HWND like) {
    RECT rect{};
    GetWindowRect(like, &rect);
    HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_POPUP | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                               rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                               nullptr, nullptr, nullptr, nullptr);
    SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
    return box;
}

// Somewhere near the middle to type into: inside a word, or right after "&#9" of a reference,
// so that each keystroke changes one character of the result.
std::size_t TypingPosition(const std::u16string &input, bool decode, int round) {
    // Within the second half of the text however short it is: past its end, HTML -> Greek
    // would type into the first reference until its number is no longer valid.
    const std::size_t half = std::max<std::size_t>(1, input.size() / 2);
    const std::size_t middle = half + static_cast<std::size_t>(round) * 997 % half;
    if (!decode) return middle;
    std::size_t at = input.find(u"&#9", middle);
    if (at == input.npos) at = input.find(u"&#9");
    return at + 3;
}

struct Row {
    const char *what;
    Timings ours;
    Timings reference;
};

// Median of `rounds` keystrokes typed into `box` at the scenario's places; `after` runs after
// each, inside the timing.
template <class After>
Timings TypeInto(HWND box, HWND shown, bool decode, wchar_t keystroke, After after) {
    std::vector<double> typing;
    for (int round = 0; round < kKeystrokes; ++round) {
        const std::size_t at = TypingPosition(TextOf(box), decode, round);
        SendMessageW(box, EM_SETSEL, at, static_cast<LPARAM>(at));
        Settle(shown);
        Stopwatch watch;
        SendMessageW(box, WM_CHAR, keystroke, 1);
        after();
        Settle(shown);
        typing.push_back(watch.Milliseconds());
    }
    return Summarise(typing);
}

std::vector<Row> Measure(HINSTANCE instance, const std::u16string &input, bool decode) {
    const wchar_t keystroke = decode ? L'4' : static_cast<wchar_t>(0x03B1);

    std::vector<double> paste;
    std::vector<double> freshBox;
    std::vector<double> plainPaste;
    for (int round = 0; round < kPastes; ++round) {
        Window window = NewWindow(instance, decode);
        SetClipboardText(input);
        Stopwatch paste_watch;
        SendMessageW(window.in, WM_PASTE, 0, 0);
        Settle(window.main->Window());
        paste.push_back(paste_watch.Milliseconds());
        std::u16string expected;
        if (!HeldAsWin32Edit(Convert(input, decode), expected)) expected = Convert(input, decode);
        if (TextOf(window.out) != expected) std::exit(70);

        // The system alone: the same paste into a plain box, and the result set into one.
        HWND plain = PlainBox(window.in);
        Settle(plain);
        Stopwatch plain_watch;
        SendMessageW(plain, WM_PASTE, 0, 0);
        Settle(plain);
        plainPaste.push_back(plain_watch.Milliseconds());
        DestroyWindow(plain);

        HWND box = PlainBox(window.out);
        Settle(box);
        const std::wstring result = ToWide(expected);
        Stopwatch box_watch;
        SetWindowTextW(box, result.c_str());
        Settle(box);
        freshBox.push_back(box_watch.Milliseconds());
        DestroyWindow(box);
        DestroyWindow(window.main->Window());
        Settle(nullptr);
    }

    // One more character typed, against a plain pair that replaces the whole result, and
    // against a plain box alone.
    Timings typing;
    {
        Window window = NewWindow(instance, decode);
        SetClipboardText(input);
        SendMessageW(window.in, WM_PASTE, 0, 0);
        Settle(window.main->Window());
        typing = TypeInto(window.in, window.main->Window(), decode, keystroke, [] {});
        std::u16string expected;
        const std::u16string result = Convert(TextOf(window.in), decode);
        if (!HeldAsWin32Edit(result, expected)) expected = result;
        if (TextOf(window.out) != expected) std::exit(70);
        DestroyWindow(window.main->Window());
        Settle(nullptr);
    }

    HWND in = PlainBox(GetDesktopWindow());
    MoveWindow(in, 0, 0, 400, 110, TRUE);
    SetWindowTextW(in, ToWide(input).c_str());
    Settle(in);
    const Timings bare = TypeInto(in, in, decode, keystroke, [] {});
    HWND out = PlainBox(GetDesktopWindow());
    MoveWindow(out, 0, 130, 400, 90, TRUE);
    SetWindowTextW(in, ToWide(input).c_str());
    Settle(in);
    const Timings replacing = TypeInto(in, out, decode, keystroke, [&] {
        std::u16string result = Convert(TextOf(in), decode), held;
        if (HeldAsWin32Edit(result, held)) result.swap(held);
        SetWindowTextW(out, ToWide(result).c_str());
    });
    DestroyWindow(in);
    DestroyWindow(out);
    return {
        {"one more character", typing, replacing},
        {"one more character in a plain box (no handler; in the reference column)", typing, bare},
        {"paste of the whole text", Summarise(paste), Summarise(freshBox)},
        {"paste into a plain box (no handler; in the reference column)", Summarise(paste),
         Summarise(plainPaste)}};
}

// The longest start of `text` whose UTF-8 form fits `bytes`, ending after a whole reference
// when `references` is set.
std::u16string FirstBytes(const std::u16string &text, std::size_t bytes, bool references) {
    std::string utf8;
    if (ToUtf8Strict(text, utf8) != kAllConverted || utf8.size() < bytes) std::exit(70);
    std::size_t end = bytes;
    while ((static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    if (references) end = utf8.rfind(';', end - 1) + 1;
    std::u16string cut;
    if (ToUtf16Strict(std::string_view(utf8).substr(0, end), cut) != kAllConverted) std::exit(70);
    return cut;
}

// Line breaks as a Windows text has them.
std::u16string WithCrLf(const std::u16string &text) {
    std::u16string out;
    for (const char16_t unit : text) {
        if (unit == u'\n') out += u'\r';
        out += unit;
    }
    return out;
}

struct Scenario {
    const char *mode;
    const char *text;
    bool decode;
    std::u16string input;
};

} // namespace

int wmain(int argc, wchar_t **argv) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const std::size_t bytes = argc > 1 ? std::wcstoull(argv[1], nullptr, 10) : std::size_t{1} << 20;

    const std::u16string prose = WithCrLf(GreekProse(bytes));
    const std::vector<Scenario> scenarios = {
        {"Copy -> Paste", "prose, a line break every few hundred characters", false,
         FirstBytes(prose, bytes, false)},
        // Wine's edit control takes minutes to lay out a paragraph of more than a few KiB.
        {"Copy -> Paste", "one long paragraph, of at most 4 KiB", false,
         FirstBytes(GreekProse(bytes, false), std::min<std::size_t>(bytes, 4096), false)},
        {"HTML -> Greek", "the prose encoded (its line breaks are dropped: one paragraph out)",
         true, FirstBytes(EncodeEntities(prose), bytes, true)},
    };

    std::printf("In_Memo holds %zu bytes of text as UTF-8. Milliseconds, median and worst of %d "
                "keystrokes or %d pastes; the reference is plain edit controls replacing the whole "
                "result (for a paste: setting it into a fresh box).\n\n",
                bytes, kKeystrokes, kPastes);
    std::printf(
        "| Mode | Text (characters) | Change | Quorvel median | Quorvel worst | Reference "
        "median | Reference worst | Reference / Quorvel |\n|---|---|---|---|---|---|---|---|\n");
    for (const Scenario &scenario : scenarios) {
        for (const Row &row : Measure(instance, scenario.input, scenario.decode))
            std::printf("| %s | %s (%zu) | %s | %.2f | %.2f | %.2f | %.2f | %.1f |\n",
                        scenario.mode, scenario.text, scenario.input.size(), row.what,
                        row.ours.median, row.ours.worst, row.reference.median, row.reference.worst,
                        row.reference.median / row.ours.median);
        std::fflush(stdout);
    }
    return 0;
}
