#include "win32/win32_window.h"

#include "form/line_breaks.h"
#include "form/window_description.h"
#include "keyboard/key_positions.h"
#include "keyboard/key_rows.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <stdexcept>

namespace {

const WindowClass kMainClass{L"QuorvelMainWindow", 0, IDC_ARROW,
                             static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), L"MAINICON"};
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

constexpr int kDesignDpi = 96;

// The shift and backspace symbols of the "Wingdings" font; where that font, or the symbol in
// it, is missing, the described arrows stand in for them, in the first of these faces that
// draws them.
constexpr wchar_t kWingdingsShift = 0xF0F4;
constexpr wchar_t kWingdingsBackspace = 0xF0E7;
constexpr const wchar_t *kArrowFaces[] = {L"Tahoma", L"Segoe UI Symbol", L"DejaVu Sans",
                                          L"Arial Unicode MS", L"Lucida Sans Unicode"};

template <class Function> Function SystemFunction(const wchar_t *module, const char *name) {
    const FARPROC address = GetProcAddress(GetModuleHandleW(module), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The window's dpi where the system tells it per window (Windows 10 on), else the screen's.
UINT DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    static const auto getDpiForWindow =
        SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    const WindowDc screen(nullptr, GetDC(nullptr));
    return static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSY));
}

// The outer size of a window whose client area is `width` x `height` at `dpi`.
SIZE OuterSize(int width, int height, UINT dpi) {
    using AdjustFunction = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        SystemFunction<AdjustFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT rect{0, 0, width, height};
    if (adjustForDpi != nullptr)
        adjustForDpi(&rect, kStyle, FALSE, kExStyle, dpi);
    else
        AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

constexpr Control kRadioButtons[] = {Control::RadioButton1, Control::RadioButton2,
                                     Control::RadioButton3};

FontHandle MakeFont(const wchar_t *face, int pixelHeight, int weight, BYTE charset) {
    LOGFONTW font{};
    font.lfHeight = -pixelHeight;
    font.lfWeight = weight;
    font.lfCharSet = charset;
    font.lfQuality = DEFAULT_QUALITY;
    std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    FontHandle handle(CreateFontIndirectW(&font));
    if (!handle) throw std::runtime_error("a font cannot be made");
    return handle;
}

// Whether `font` is the face asked for, not a substitute, and has a glyph for `unit`.
bool FontDraws(HFONT font, const wchar_t *face, wchar_t unit) {
    const WindowDc screen(nullptr, GetDC(nullptr));
    const SelectedObject selected(screen.get(), font);
    wchar_t actual[LF_FACESIZE] = {};
    GetTextFaceW(screen.get(), LF_FACESIZE, actual);
    if (_wcsicmp(actual, face) != 0) return false;
    WORD glyph = 0;
    if (GetGlyphIndicesW(screen.get(), &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return false;
    return glyph != 0xFFFF;
}

// The font and caption of the shift or backspace key: the symbol of "Wingdings" where that
// font draws it, else the arrow in the first font at hand that has it.
void ChooseSymbol(wchar_t symbol, std::u16string_view arrowCaption, int pixelHeight,
                  FontHandle &font, std::wstring &caption) {
    FontHandle wingdings = MakeFont(L"Wingdings", pixelHeight, FW_BOLD, SYMBOL_CHARSET);
    if (FontDraws(wingdings.get(), L"Wingdings", symbol)) {
        font = std::move(wingdings);
        caption.assign(1, symbol);
        return;
    }
    caption = ToWide(arrowCaption);
    const wchar_t arrow = caption.front();
    for (const wchar_t *face : kArrowFaces) {
        FontHandle candidate = MakeFont(face, pixelHeight, FW_BOLD, DEFAULT_CHARSET);
        if (FontDraws(candidate.get(), face, arrow)) {
            font = std::move(candidate);
            return;
        }
    }
    font = MakeFont(ToWide(KeyFace.family).c_str(), pixelHeight, FW_BOLD, DEFAULT_CHARSET);
}

COLORREF ColorOf(KeyColor color) {
    switch (color) {
    case KeyColor::Blue:
        return RGB(0, 0, 255);
    case KeyColor::Red:
        return RGB(255, 0, 0);
    case KeyColor::ButtonFace:
        break;
    }
    return GetSysColor(COLOR_BTNFACE);
}

// A control of the layout as a system control of `className`, with its caption, shown where
// the description shows it at start.
HWND MakeChild(HWND parent, Control control, const wchar_t *className, DWORD style, DWORD exStyle) {
    const ControlDescription &description = DescriptionOf(control);
    if (description.shownAtStart) style |= WS_VISIBLE;
    HWND child = CreateWindowExW(exStyle, className, ToWide(CaptionOf(control)).c_str(),
                                 WS_CHILD | style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))),
                                 InstanceOf(parent), nullptr);
    if (child == nullptr) throw std::runtime_error("a control of the window cannot be created");
    return child;
}

} // namespace

Win32Window::Win32Window(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    try {
        Create(instance, kMainClass, kExStyle, ToWide(WindowCaption).c_str(), kStyle, nullptr, 0,
               "the window cannot be created");
    } catch (...) {
        // What made WM_CREATE refuse the window says more than that it was refused.
        if (creationFailure_) std::rethrow_exception(creationFailure_);
        throw;
    }

    // Centred on the whole desktop, all monitors together, and never left of or above it.
    const SIZE size =
        OuterSize(Scaled(DesignedClientSize.width), Scaled(DesignedClientSize.height), dpi_);
    const int desktopLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int desktopTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int outerWidth = std::max(static_cast<int>(size.cx), Scaled(MinimumOuterSize.width));
    const int outerHeight = std::max(static_cast<int>(size.cy), Scaled(MinimumOuterSize.height));
    const int left = std::max(desktopLeft, desktopLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2 -
                                               outerWidth / 2);
    const int top = std::max(desktopTop, desktopTop + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2 -
                                             outerHeight / 2);
    SetWindowPos(window_, nullptr, left, top, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

Win32Window::~Win32Window() {
    form_.reset();
    for (auto &key : keys_)
        key.reset();
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A failure here is the constructor's to report, once, after creation is refused.
        try {
            dpi_ = DpiOf(window_);
            outputHeight_ = Scaled(DescriptionOf(Control::Out_Memo).place.height);
            MakeFonts();
            CreateControls();
            ApplyFonts();
            typingLineDescription_ = ToWide(AccessibleDescriptionOf(Control::Type_Edit));
            form_ = std::make_unique<TForm1>(*this, BoxKind::Win32Edit);
        } catch (...) {
            creationFailure_ = std::current_exception();
            return -1;
        }
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        info->ptMinTrackSize = {Scaled(MinimumOuterSize.width), Scaled(MinimumOuterSize.height)};
        return 0;
    }
    case WM_DPICHANGED: {
        const UINT dpi = HIWORD(wParam);
        outputHeight_ = MulDiv(outputHeight_, static_cast<int>(dpi), static_cast<int>(dpi_));
        dpi_ = dpi;
        // The controls let go of the old fonts before these are deleted.
        const FontHandle oldFonts[] = {std::move(windowFont_), std::move(keyFont_),
                                       std::move(shiftFont_), std::move(backspaceFont_)};
        MakeFonts();
        ApplyFonts();
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_COMMAND:
        if (lParam != 0) OnCommand(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        const auto control = reinterpret_cast<HWND>(lParam);
        // Read-only boxes ask here too: Out_Memo is grey, the typing line white as a box.
        if (control == outMemo_) {
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        if (control == typeEdit_) {
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the window is active again, after
        // an error box for one.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus)) focusBeforeInactive_ = focus;
        } else if (focusBeforeInactive_ != nullptr && IsWindow(focusBeforeInactive_) &&
                   IsWindowVisible(focusBeforeInactive_)) {
            SetFocus(focusBeforeInactive_);
            return 0;
        }
        return Default(message, wParam, lParam);
    case WM_CLOSE:
        // Closing is always allowed: the keys go first, even when that fails.
        Guarded([this] { form_->FormClose(); });
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

void Win32Window::CreateControls() {
    splitter_ = std::make_unique<Splitter>(
        window_, IdOf(Control::Splitter1),
        Splitter::Drag{[this](int pointerY) { splitterDrag_.Begin(outputHeight_, pointerY); },
                       [this](int pointerY) { return SplitterTop(pointerY); },
                       [this](int pointerY) { SplitterMoved(pointerY); }});

    const DWORD memoStyle = WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_TABSTOP;
    inMemo_ =
        MakeChild(window_, Control::In_Memo, L"EDIT", memoStyle | ES_WANTRETURN, WS_EX_CLIENTEDGE);
    outMemo_ =
        MakeChild(window_, Control::Out_Memo, L"EDIT", memoStyle | ES_READONLY, WS_EX_CLIENTEDGE);
    for (std::size_t button = 0; button < radioButtons_.size(); ++button) {
        radioButtons_[button] =
            MakeChild(window_, kRadioButtons[button], L"BUTTON",
                      BS_RADIOBUTTON | WS_TABSTOP | (button == 0 ? WS_GROUP : 0), 0);
    }
    typeEdit_ = MakeChild(window_, Control::Type_Edit, L"EDIT",
                          ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE);
    // Behind the radio buttons it frames, so that they are painted over it.
    groupBox_ = MakeChild(window_, Control::GroupBox1, L"BUTTON", WS_CLIPSIBLINGS | BS_GROUPBOX, 0);
    SetWindowPos(groupBox_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The boxes hold any length of text.
    for (HWND box : {inMemo_, outMemo_, typeEdit_}) {
        SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
        SetWindowSubclass(box, ChildProc, 0, 0);
    }
    for (HWND button : radioButtons_)
        SetWindowSubclass(button, ChildProc, 0, 0);
    SetWindowSubclass(groupBox_, ChildProc, 0, 0);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                               InstanceOf(window_), nullptr);
    if (tooltip_ != nullptr) {
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
        for (const ControlDescription &control : WindowControls) {
            if (HintOf(control.control).empty()) continue;
            hints_.push_back(ToWide(HintOf(control.control)));
            TOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = window_;
            tool.uId = reinterpret_cast<UINT_PTR>(Handle(control.control));
            tool.lpszText = hints_.back().data();
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

void Win32Window::MakeFonts() {
    const auto weight = [](const Face &face) { return face.bold ? FW_BOLD : FW_NORMAL; };
    windowFont_ = MakeFont(ToWide(WindowFace.family).c_str(), Scaled(WindowFace.pixelHeight),
                           weight(WindowFace), DEFAULT_CHARSET);
    keyFont_ = MakeFont(ToWide(KeyFace.family).c_str(), Scaled(KeyFace.pixelHeight),
                        weight(KeyFace), DEFAULT_CHARSET);
    ChooseSymbol(kWingdingsShift, ShiftCaption, Scaled(KeyFace.pixelHeight), shiftFont_,
                 shiftCaption_);
    ChooseSymbol(kWingdingsBackspace, BackspaceCaption, Scaled(KeyFace.pixelHeight), backspaceFont_,
                 backspaceCaption_);
}

void Win32Window::ApplyFonts() {
    for (HWND control : {inMemo_, outMemo_, groupBox_, radioButtons_[0], radioButtons_[1],
                         radioButtons_[2], typeEdit_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_.get()), TRUE);
    }
    if (tooltip_ != nullptr)
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_.get()), TRUE);
    for (std::size_t index = 0; index < KeyCount; ++index) {
        if (!keys_[index]) continue;
        HFONT font = index == ShiftKey       ? shiftFont_.get()
                     : index == BackspaceKey ? backspaceFont_.get()
                                             : keyFont_.get();
        keys_[index]->SetFont(font);
        keys_[index]->Layout(dpi_);
    }
}

void Win32Window::Layout() {
    if (inMemo_ == nullptr) return;
    RECT client{};
    GetClientRect(window_, &client);
    const int dpi = static_cast<int>(dpi_);
    outputHeight_ = ClampOutputHeight(outputHeight_, client.bottom, dpi);
    const Arrangement arrangement = Arrange({client.right, client.bottom}, outputHeight_, dpi);
    const Place &group = arrangement[Control::GroupBox1];
    HDWP positions = BeginDeferWindowPos(static_cast<int>(WindowControls.size()));
    for (const ControlDescription &control : WindowControls) {
        Place place = arrangement[control.control];
        // The radio buttons are the window's children standing over the group.
        if (control.inGroup) {
            place.left += group.left;
            place.top += group.top;
        }
        if (positions != nullptr)
            positions = DeferWindowPos(positions, Handle(control.control), nullptr, place.left,
                                       place.top, std::max(0, place.width),
                                       std::max(0, place.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (positions != nullptr) EndDeferWindowPos(positions);
}

int Win32Window::DraggedOutputHeight(int pointerY) const {
    RECT client{};
    GetClientRect(window_, &client);
    return splitterDrag_.OutputHeight(pointerY, client.bottom, static_cast<int>(dpi_));
}

int Win32Window::SplitterTop(int pointerY) const {
    RECT client{};
    GetClientRect(window_, &client);
    return Arrange({client.right, client.bottom}, DraggedOutputHeight(pointerY),
                   static_cast<int>(dpi_))[Control::Splitter1]
        .top;
}

void Win32Window::SplitterMoved(int pointerY) {
    outputHeight_ = DraggedOutputHeight(pointerY);
    splitterDrag_.End();
    Layout();
}

void Win32Window::OnCommand(HWND control, int id, int code) {
    if (code == EN_CHANGE && control == writing_) return;
    if (code == BN_CLICKED && control == radioTakingFocus_) return;
    if (code == EN_CHANGE && id == IdOf(Control::In_Memo)) form_->BoxChanged(TextBox::In_Memo);
    if (code == EN_CHANGE && id == IdOf(Control::Type_Edit)) form_->BoxChanged(TextBox::Type_Edit);
    if (code == BN_CLICKED && id >= IdOf(Control::RadioButton1) &&
        id <= IdOf(Control::RadioButton3)) {
        // A click on the button already checked raises nothing.
        if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) return;
        if (id == IdOf(Control::RadioButton1)) form_->RadioButton1Click();
        if (id == IdOf(Control::RadioButton2)) form_->RadioButton2Click();
        if (id == IdOf(Control::RadioButton3)) form_->RadioButton3Click();
    }
}

LRESULT CALLBACK Win32Window::ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(child, ChildProc, id);
    // Found through the main window, as its own messages find it: once the object is gone, the
    // children's last messages go to the controls' own procedures.
    Win32Window *window = ObjectOf(GetAncestor(child, GA_ROOT));
    if (window == nullptr) return DefSubclassProc(child, message, wParam, lParam);
    return Guarded([&] { return window->HandleChildMessage(child, message, wParam, lParam); },
                   LRESULT{0});
}

LRESULT Win32Window::HandleChildMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        if (const LRESULT answer = AnswerAccessibility(child, wParam, lParam)) return answer;
        return DefSubclassProc(child, message, wParam, lParam);
    }
    // A group box paints only its frame and caption; the window clips its children, so the
    // inside is the group's own to fill, with the window's white.
    if (child == groupBox_ && message == WM_ERASEBKGND) {
        RECT rect{};
        GetClientRect(child, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect,
                 static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    if (child == groupBox_) return DefSubclassProc(child, message, wParam, lParam);
    if (child == radioButtons_[0] || child == radioButtons_[1] || child == radioButtons_[2]) {
        // A radio button that takes the focus reports a click, which would choose the mode
        // for good as Tab or an arrow key merely passes by; Space or a click chooses it.
        if (message != WM_SETFOCUS) return DefSubclassProc(child, message, wParam, lParam);
        HWND outer = radioTakingFocus_;
        radioTakingFocus_ = child;
        const LRESULT result = DefSubclassProc(child, message, wParam, lParam);
        radioTakingFocus_ = outer;
        return result;
    }
    HWND edit = child;
    if (const std::optional<LRESULT> answer = HandleBoxKey(edit, message, wParam, lParam))
        return *answer;
    // The memos take Enter and every character, but Tab moves on to the next control, as in
    // every box of the window.
    if (message == WM_GETDLGCODE && edit != typeEdit_) {
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
        const auto *keyMessage = reinterpret_cast<const MSG *>(lParam);
        if (keyMessage != nullptr && keyMessage->message == WM_KEYDOWN &&
            keyMessage->wParam == VK_TAB)
            code &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
        return code;
    }
    // The characters that Ctrl+A and Ctrl+C make would only beep or copy a second time, and
    // so would the Tab that the box no longer takes.
    if (message == WM_CHAR && (wParam == 0x01 || wParam == 0x03 || wParam == L'\t')) return 0;
    if (edit == inMemo_ && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK))
        inMemoPressed_ = true;
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    if (edit == inMemo_ && message == WM_LBUTTONUP && inMemoPressed_) {
        inMemoPressed_ = false;
        RECT rect{};
        GetClientRect(edit, &rect);
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        form_->BoxPointer(TextBox::In_Memo,
                          {.action = PointerAction::Click, .inside = PtInRect(&rect, point) != 0});
    }
    return result;
}

std::optional<LRESULT> Win32Window::HandleBoxKey(HWND edit, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
    const TextBox box = edit == inMemo_    ? TextBox::In_Memo
                        : edit == outMemo_ ? TextBox::Out_Memo
                                           : TextBox::Type_Edit;
    // The key's place: the set-1 scan code in bits 16-23, the extended flag in bit 24.
    const KeyPosition position =
        PositionOfScanCode(static_cast<unsigned>((lParam >> 16) & 0xFF), ((lParam >> 24) & 1) != 0);
    switch (message) {
    case WM_KEYDOWN: {
        // AltGr comes as Ctrl+Alt; bit 30 is set when the key was down already: a repeat.
        const bool control = GetKeyState(VK_CONTROL) < 0;
        const bool alt = GetKeyState(VK_MENU) < 0;
        const Modifiers held{.shift = GetKeyState(VK_SHIFT) < 0,
                             .capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0,
                             .control = control && !alt,
                             .alt = alt && !control,
                             .meta = GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0,
                             .altGr = control && alt};
        const KeyAction action = ((lParam >> 30) & 1) != 0 ? KeyAction::Repeat : KeyAction::Down;
        if (form_->BoxKey(box, KeyEvent(position, action, held)) == KeyAnswer::Swallow) return 0;
        return std::nullopt;
    }
    // A key let go while Alt is down comes up as a system key.
    case WM_KEYUP:
    case WM_SYSKEYUP:
        form_->BoxKey(box, KeyEvent(position, KeyAction::Up));
        return std::nullopt;
    case WM_KILLFOCUS:
        form_->BoxLeft(box);
        // The words told while the line had the focus go; its own description comes back.
        if (box == TextBox::Type_Edit)
            DescribeTypingLine(ToWide(AccessibleDescriptionOf(Control::Type_Edit)));
        return std::nullopt;
    default:
        break;
    }
    if (box != TextBox::Type_Edit) return std::nullopt;
    switch (message) {
    case WM_GETDLGCODE: {
        // The dialog loop would take Escape and Enter as Cancel and OK; they are typing's
        // keys: they end the tonos's wait.
        const LRESULT code = DefSubclassProc(typeEdit_, message, wParam, lParam);
        const auto *keyMessage = reinterpret_cast<const MSG *>(lParam);
        if (keyMessage != nullptr && keyMessage->message == WM_KEYDOWN &&
            (keyMessage->wParam == VK_ESCAPE || keyMessage->wParam == VK_RETURN))
            return code | DLGC_WANTMESSAGE;
        return code;
    }
    case WM_CHAR:
    case WM_DEADCHAR:
        // The line is read-only and the keys type by their places: a character that the
        // layout makes of a key (a dead key's letter too) would only beep.
        return 0;
    default:
        return std::nullopt;
    }
}

const ControlDescription *Win32Window::DescriptionOfWindow(HWND window) const {
    for (const ControlDescription &control : WindowControls)
        if (Handle(control.control) == window) return &control;
    return nullptr;
}

LRESULT Win32Window::AnswerAccessibility(HWND control, WPARAM wParam, LPARAM lParam) {
    const ControlDescription *description = DescriptionOfWindow(control);
    if (description == nullptr) return 0;
    auto &accessible = accessibles_[static_cast<std::size_t>(description->control)];
    if (!accessible) {
        long role = ROLE_SYSTEM_TEXT;
        if (description->kind == ControlKind::RadioButton) role = ROLE_SYSTEM_RADIOBUTTON;
        if (description->kind == ControlKind::GroupBox) role = ROLE_SYSTEM_GROUPING;
        const bool typingLine = description->control == Control::Type_Edit;
        accessible.reset(DescribedAccessible::Create(
            control, {ToWide(AccessibleNameOf(description->control)),
                      typingLine ? typingLineDescription_
                                 : ToWide(AccessibleDescriptionOf(description->control)),
                      role, typingLine}));
    }
    return AnswerGetObject(wParam, lParam, accessible.get());
}

HWND Win32Window::Handle(Control control) const {
    switch (control) {
    case Control::Splitter1:
        return splitter_->Window();
    case Control::In_Memo:
        return inMemo_;
    case Control::Out_Memo:
        return outMemo_;
    case Control::GroupBox1:
        return groupBox_;
    case Control::RadioButton1:
        return radioButtons_[0];
    case Control::RadioButton2:
        return radioButtons_[1];
    case Control::RadioButton3:
        return radioButtons_[2];
    case Control::Type_Edit:
        return typeEdit_;
    }
    throw std::logic_error("no such control");
}

HWND Win32Window::Box(TextBox box) const {
    switch (box) {
    case TextBox::In_Memo:
        return inMemo_;
    case TextBox::Out_Memo:
        return outMemo_;
    case TextBox::Type_Edit:
        return typeEdit_;
    }
    throw std::logic_error("no such box");
}

KeyWindow &Win32Window::Key(std::size_t index) const {
    if (index >= KeyCount || !keys_[index]) ThrowNoSuchKey();
    return *keys_[index];
}

void Win32Window::ReadText(TextBox box, std::u16string &text) const {
    ReadWindowText(Box(box), text);
}

void Win32Window::SetText(TextBox box, std::u16string_view text) {
    HWND edit = Box(box);
    // The boxes show every line break as CR LF.
    std::u16string held;
    if (box != TextBox::Type_Edit && HeldAs(BoxKind::Win32Edit, text, held)) text = held;
    std::u16string current;
    ReadWindowText(edit, current);
    if (current == text) return;
    // A multi-line edit reports no change for a text set whole and a single-line one does:
    // both stay quiet here, and the write runs the handler itself, before it returns.
    HWND outer = writing_;
    writing_ = edit;
    const BOOL written = SetWindowTextW(edit, ToWide(text).c_str());
    writing_ = outer;
    if (!written) throw std::runtime_error("a box's text cannot be set");
    RunChangeHandler(box);
}

void Win32Window::RunChangeHandler(TextBox box) {
    // The handler's failure is shown here; the write that raised it has done its part.
    Guarded([this, box] { form_->BoxChanged(box); });
}

void Win32Window::SetVisible(Control control, bool visible) {
    const int show = visible ? SW_SHOWNA : SW_HIDE;
    ShowWindow(Handle(control), show);
    // The radio buttons stand over the group, not in it: they go and come with it.
    if (control == Control::GroupBox1)
        for (HWND button : radioButtons_)
            ShowWindow(button, show);
}

void Win32Window::Check(Control radioButton) {
    for (const Control button : kRadioButtons)
        SendMessageW(Handle(button), BM_SETCHECK,
                     button == radioButton ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Window::SetOuterWidth(int width) {
    RECT outer{};
    GetWindowRect(window_, &outer);
    SetWindowPos(window_, nullptr, 0, 0, Scaled(width), outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::Repaint() {
    InvalidateRect(window_, nullptr, TRUE);
}

void Win32Window::Focus(TextBox box) {
    SetFocus(Box(box));
}

void Win32Window::SetCaret(TextBox box, std::size_t position) {
    SendMessageW(Box(box), EM_SETSEL, position, static_cast<LPARAM>(position));
    SendMessageW(Box(box), EM_SCROLLCARET, 0, 0);
}

void Win32Window::SelectAll(TextBox box) {
    SendMessageW(Box(box), EM_SETSEL, 0, -1);
}

void Win32Window::Copy(TextBox box) {
    SendMessageW(Box(box), WM_COPY, 0, 0);
}

void Win32Window::ReplaceOutput(std::size_t start, std::size_t end, std::u16string_view held) {
    const std::wstring text = ToWide(held);
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(outMemo_));
    if (start == 0 && end >= length) {
        SetWindowTextW(outMemo_, text.c_str());
    } else if (start != end || !text.empty()) {
        SendMessageW(outMemo_, EM_SETSEL, start, static_cast<LPARAM>(end));
        SendMessageW(outMemo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // As a whole replace leaves it: caret at the start, nothing selected, the top in view.
    SendMessageW(outMemo_, EM_SETSEL, 0, 0);
    SendMessageW(outMemo_, EM_SCROLLCARET, 0, 0);
}

void Win32Window::CreateKey(std::size_t index) {
    if (index >= KeyCount) ThrowNoSuchKey();
    if (keys_[index]) throw std::logic_error("a key exists already");
    HFONT font = index == ShiftKey       ? shiftFont_.get()
                 : index == BackspaceKey ? backspaceFont_.get()
                                         : keyFont_.get();
    keys_[index] = std::make_unique<KeyWindow>(*form_, index, window_,
                                               kFirstKeyId + static_cast<int>(index), font);
    if (index == ShiftKey) keys_[index]->SetCaption(ToU16(shiftCaption_));
    if (index == BackspaceKey) keys_[index]->SetCaption(ToU16(backspaceCaption_));
}

void Win32Window::PlaceKey(std::size_t index, Place place) {
    Key(index).SetPlace(place, dpi_);
}

void Win32Window::SetKeyCaption(std::size_t index, std::u16string_view caption) {
    Key(index).SetCaption(caption);
}

void Win32Window::SetKeyFace(std::size_t index, KeyColor color) {
    Key(index).SetFace(ColorOf(color));
}

void Win32Window::SetKeyCaptionColor(std::size_t index, KeyColor color) {
    Key(index).SetCaptionColor(ColorOf(color));
}

void Win32Window::SetKeyChecked(std::size_t index, bool checked) {
    Key(index).SetChecked(checked);
}

void Win32Window::SetKeyWaiting(std::size_t index, bool waiting) {
    Key(index).SetWaiting(waiting);
}

void Win32Window::SetKeyDescription(std::size_t index, std::u16string_view description) {
    Key(index).SetDescription(description);
}

void Win32Window::Announce(std::u16string_view text) {
    if (GetFocus() != typeEdit_) return;
    DescribeTypingLine(ToWide(text));
}

void Win32Window::DescribeTypingLine(const std::wstring &description) {
    if (description == typingLineDescription_) return;
    typingLineDescription_ = description;
    if (auto &accessible = accessibles_[IndexOf(Control::Type_Edit)])
        accessible->SetDescription(description);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, typeEdit_, OBJID_CLIENT, CHILDID_SELF);
}

void Win32Window::DestroyKey(std::size_t index) {
    Key(index);
    keys_[index].reset();
}
