/*
 * Creates the main window with its text boxes, radio buttons, splitter and on-screen keys, and
 * connects them to the TForm1 object that reacts to them. Events come in through HandleMessage,
 * OnCommand and the subclass procedure ChildProc, which call the form's handlers; the form acts on
 * the window through the methods from ReadText on. Sizes are written for 96 dpi and pass through
 * Scaled, so dpi_ must be known before fonts or positions are computed. Register has to run before
 * a window is made, and WM_CREATE builds dpi, fonts, controls and form in that order, each step
 * using the ones before it.
 */
#include "win32/main_window.h"

#include "form/line_breaks.h"
#include "keyboard/key_rows.h"
#include "win32/text.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>

namespace {

constexpr wchar_t kClassName[] = L"QuorvelMainWindow";
// WS_CLIPCHILDREN keeps the white background from being painted over the controls. WS_VISIBLE is
// absent, so the window stays hidden until it is shown explicitly, after the constructor has sized
// and centred it.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Lets the dialog-style keyboard navigation of the message loop go into the window's children.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// The layout at 96 dpi: the client area, the outer minimum, the margin of the stacked boxes.
constexpr int kClientWidth = 404;
constexpr int kClientHeight = 215;
constexpr int kMinOuterWidth = 420;
constexpr int kMinOuterHeight = 250;
constexpr int kMargin = 3;
constexpr int kSplitterHeight = 2;
// Only the starting height: after creation outputHeight_ holds the current one in real pixels,
// changed by the splitter and by a new dpi.
constexpr int kOutputHeight = 89;
// The splitter keeps Out_Memo at least this high, and In_Memo's side at least this high too.
constexpr int kSplitterMinSize = 50;

struct Place {
    int left, top, width, height;
};
// The group and the typing line keep their distances to the left and right edges.
constexpr Place kGroupBox1{8, 10, 386, 55};
constexpr Place kType_Edit{8, 71, 372, 21};
// The radio buttons, placed in the group's own coordinates.
constexpr Place kRadioButtons[3] = {{10, 15, 97, 17}, {130, 15, 71, 17}, {240, 15, 105, 17}};

// Captions, hints and kRadioButtons share one index, and button i has the identifier
// kRadioButton1Id + i, so the order must stay the same in all of them.
constexpr const wchar_t *kRadioCaptions[3] = {L"Copy -> Paste", L"Typing", L"HTML -> Greek"};
// The third hint contains ampersands; they show up literally because the tooltip is created with
// TTS_NOPREFIX.
constexpr const wchar_t *kRadioHints[3] = {
    L"Вставьте текст и получите HTML-код",
    L"Печать на греческом для компьютеров, не поддерживающих язык",
    L"Переводит кракозябры типа: &#919; &#950;&#969;&#942; в нормальный текст ",
};
constexpr wchar_t kGroupCaption[] = L"Выберите вариант начала работы: ";

// The shift and backspace symbols of the "Wingdings" font, and the arrows that stand in for
// them where that font, or the symbol in it, is missing.
constexpr wchar_t kWingdingsShift = 0xF0F4;
constexpr wchar_t kWingdingsBackspace = 0xF0E7;
constexpr wchar_t kArrowShift = 0x21F3;
constexpr wchar_t kArrowBackspace = 0x2190;
// Tried in this order; the first installed face with a glyph for the arrow wins.
constexpr const wchar_t *kArrowFaces[] = {L"Tahoma", L"Segoe UI Symbol", L"DejaVu Sans",
                                          L"Arial Unicode MS", L"Lucida Sans Unicode"};

// Looks the function up at run time, so the program still starts on a Windows that lacks it. The
// result is null there, and each caller has to test it. GetModuleHandleW loads nothing: the module
// must already be in the process.
template <class Function> Function SystemFunction(const wchar_t *module, const char *name) {
    const FARPROC address = GetProcAddress(GetModuleHandleW(module), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The window's dpi where the system tells it per window (Windows 10 on), else the screen's.
UINT DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    // Looked up once, at the first call; a null result is remembered too.
    static const auto getDpiForWindow =
        SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        // Zero means that the call failed, and the screen's dpi is used instead.
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    const WindowDc screen(nullptr, GetDC(nullptr));
    return static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSY));
}

// The outer size of a window whose client area is `width` x `height` at `dpi`.
SIZE OuterSize(int width, int height, UINT dpi) {
    using AdjustFunction = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // The styles passed below must be those the window is created with, or the computed frame
    // would not fit it. The fallback call knows no dpi of its own and measures the frame by the
    // system's setting.
    static const auto adjustForDpi =
        SystemFunction<AdjustFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    // The rectangle grows outwards from the client area, so left and top become negative. With a
    // frame of 8 on each side, a width of 404 gives left -8 and right 412, hence 420.
    RECT rect{0, 0, width, height};
    if (adjustForDpi != nullptr)
        adjustForDpi(&rect, kStyle, FALSE, kExStyle, dpi);
    else
        AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Returns a font even when the face is not installed, because GDI then substitutes another one. A
// caller that depends on the face must check it with FontDraws.
FontHandle MakeFont(const wchar_t *face, int pixelHeight, int weight, BYTE charset) {
    LOGFONTW font{};
    // A negative height asks for the height of the characters themselves; a positive one would
    // include the internal leading and give smaller letters.
    font.lfHeight = -pixelHeight;
    font.lfWeight = weight;
    font.lfCharSet = charset;
    font.lfQuality = DEFAULT_QUALITY;
    // Copies at most 31 characters; the zeroed structure supplies the terminator.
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
    // Gives the name of the face GDI really selected, which differs from the requested one after a
    // substitution.
    GetTextFaceW(screen.get(), LF_FACESIZE, actual);
    if (_wcsicmp(actual, face) != 0) return false;
    WORD glyph = 0;
    if (GetGlyphIndicesW(screen.get(), &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return false;
    // With the flag used above, 0xFFFF marks a character the font has no glyph for.
    return glyph != 0xFFFF;
}

// The font and caption of the shift or backspace key: the symbol of "Wingdings" where that
// font draws it, else the arrow in the first font at hand that has it.
void ChooseSymbol(wchar_t symbol, wchar_t arrow, int pixelHeight, FontHandle &font,
                  std::wstring &caption) {
    // Font and caption are chosen as a pair: the Wingdings code has its meaning only in that font,
    // so neither may be changed without the other.
    FontHandle wingdings = MakeFont(L"Wingdings", pixelHeight, FW_BOLD, SYMBOL_CHARSET);
    if (FontDraws(wingdings.get(), L"Wingdings", symbol)) {
        font = std::move(wingdings);
        caption.assign(1, symbol);
        return;
    }
    caption.assign(1, arrow);
    for (const wchar_t *face : kArrowFaces) {
        FontHandle candidate = MakeFont(face, pixelHeight, FW_BOLD, DEFAULT_CHARSET);
        if (FontDraws(candidate.get(), face, arrow)) {
            font = std::move(candidate);
            return;
        }
    }
    // No listed face has the arrow. The key still gets a valid font, and the caption stays the
    // arrow.
    font = MakeFont(L"Tahoma", pixelHeight, FW_BOLD, DEFAULT_CHARSET);
}

// The button colour is read from the system at each call, while blue and red are fixed.
COLORREF ColorOf(KeyColor color) {
    switch (color) {
    case KeyColor::Blue: return RGB(0, 0, 255);
    case KeyColor::Red: return RGB(255, 0, 0);
    case KeyColor::ButtonFace: break;
    }
    return GetSysColor(COLOR_BTNFACE);
}

// The control starts with an empty rectangle and gets its place from Layout. It is visible only if
// `style` contains WS_VISIBLE. The id travels in the menu parameter, as Windows expects for a
// child window.
HWND MakeChild(HWND parent, const wchar_t *className, const wchar_t *text, DWORD style,
               DWORD exStyle, int id) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (child == nullptr) throw std::runtime_error("a control of the window cannot be created");
    return child;
}

} // namespace

// Call it once per instance, before the first MainWindow: the window, its splitter and its keys
// need these classes, and registering a class name a second time fails and throws.
void MainWindow::Register(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // LR_SHARED leaves the icons in the system's care, so nothing here destroys them.
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0,
                                                      LR_DEFAULTSIZE | LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExW(&windowClass) == 0) throw std::runtime_error("the window class cannot be registered");
    KeyWindow::Register(instance);
    Splitter::Register(instance);
}

MainWindow::MainWindow(HINSTANCE instance) {
    // WM_CREATE is handled inside this call, so controls, fonts and form exist when it returns. An
    // exception must not pass through the system's frames in between; the handler therefore stores
    // it, and it is thrown again here.
    CreateWindowExW(kExStyle, kClassName, L"Quorvel", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (creationFailure_) std::rethrow_exception(creationFailure_);
    if (window_ == nullptr || !form_) throw std::runtime_error("the window cannot be created");

    // Centred on the whole desktop, all monitors together, and never left of or above it.
    const SIZE size = OuterSize(Scaled(kClientWidth), Scaled(kClientHeight), dpi_);
    const int desktopLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int desktopTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The window takes the larger of the size the client area needs and the minimum that
    // WM_GETMINMAXINFO also enforces.
    const int outerWidth = std::max(static_cast<int>(size.cx), Scaled(kMinOuterWidth));
    const int outerHeight = std::max(static_cast<int>(size.cy), Scaled(kMinOuterHeight));
    // The desktop's origin can be negative. With a left edge of -1920, a total width of 3840 and a
    // window 420 wide, left is -1920 + 1920 - 210 = -210. A window wider than the desktop is held
    // at its left edge.
    const int left = std::max(desktopLeft, desktopLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2 - outerWidth / 2);
    const int top = std::max(desktopTop, desktopTop + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2 - outerHeight / 2);
    SetWindowPos(window_, nullptr, left, top, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::~MainWindow() {
    form_.reset();
    for (auto &key : keys_)
        key.reset();
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A failure here is the constructor's to report, once, after creation is refused.
        try {
            // Has to come first, since Scaled works with dpi_ and both the output height and the
            // fonts go through it.
            dpi_ = DpiOf(window_);
            outputHeight_ = Scaled(kOutputHeight);
            MakeFonts();
            CreateControls();
            ApplyFonts();
            // Comes last because the form is handed this window and may use its controls. form_
            // itself stays empty until the form's constructor has returned.
            form_ = std::make_unique<TForm1>(*this);
        } catch (...) {
            creationFailure_ = std::current_exception();
            // Makes Windows destroy the window and CreateWindowExW return null.
            return -1;
        }
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto *info = reinterpret_cast<MINMAXINFO *>(lParam);
        // Only the minimum is replaced; the other limits keep the values the system filled in.
        info->ptMinTrackSize = {Scaled(kMinOuterWidth), Scaled(kMinOuterHeight)};
        return 0;
    }
    case WM_DPICHANGED: {
        const UINT dpi = HIWORD(wParam);
        // Scales the current height, so a splitter position chosen by the user survives. It needs
        // the old dpi_ and must precede the assignment below. From 96 to 144 dpi, 89 becomes
        // 133.5, which MulDiv rounds to 134.
        outputHeight_ = MulDiv(outputHeight_, static_cast<int>(dpi), static_cast<int>(dpi_));
        dpi_ = dpi;
        // The controls let go of the old fonts before these are deleted.
        const FontHandle oldFonts[] = {std::move(windowFont_), std::move(keyFont_),
                                       std::move(shiftFont_), std::move(backspaceFont_)};
        MakeFonts();
        ApplyFonts();
        // The system proposes a rectangle that fits the new dpi and keeps the window on the right
        // monitor.
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Called explicitly because WM_SIZE does not arrive when the outer size happens to stay
        // the same, although margins and fixed sizes have changed.
        Layout();
        return 0;
    }
    case WM_COMMAND:
        // Commands from menus and accelerators carry no control handle and are ignored.
        if (lParam != 0)
            OnCommand(reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam));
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
        // What remains, such as the radio buttons, gets the window's white. The brushes returned
        // in all three cases belong to the system and must not be deleted.
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the window is active again, after
        // an error box for one.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Recorded only for a child of this window. The handle may have died or been hidden by
            // the time of reactivation, hence the checks below.
            if (focus != nullptr && IsChild(window_, focus)) focusBeforeInactive_ = focus;
        } else if (focusBeforeInactive_ != nullptr && IsWindow(focusBeforeInactive_) &&
                   IsWindowVisible(focusBeforeInactive_)) {
            // Returning without the default handling matters: that would put the focus on the
            // window itself.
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
        // Ends the message loop, as GetMessageW then returns 0.
        PostQuitMessage(0);
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

void MainWindow::CreateControls() {
    // Both callbacks hold `this`: the splitter asks for the permitted range through one and
    // reports its new top through the other.
    splitter_ = std::make_unique<Splitter>(
        window_, kSplitter1Id, [this] { return SplitterRange(); },
        [this](int top) { SplitterMoved(top); });

    // Without a horizontal scroll style, long lines wrap at the box's width. ES_NOHIDESEL keeps
    // the selection visible when the focus is elsewhere.
    const DWORD memoStyle = WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_TABSTOP;
    // Created hidden, like the typing line below; SetVisible shows them. ES_WANTRETURN makes Enter
    // insert a line break although the message loop treats the window as a dialog.
    inMemo_ = MakeChild(window_, L"EDIT", L"", memoStyle | ES_WANTRETURN, WS_EX_CLIENTEDGE, kIn_MemoId);
    outMemo_ = MakeChild(window_, L"EDIT", L"", WS_VISIBLE | memoStyle | ES_READONLY,
                         WS_EX_CLIENTEDGE, kOut_MemoId);
    // BS_RADIOBUTTON does not check itself when clicked, so OnCommand still sees the state from
    // before the click; with the automatic style each click would look like one on a checked
    // button. WS_GROUP on the first button starts the group that the arrow keys move within.
    for (int button = 0; button < 3; ++button) {
        radioButtons_[static_cast<std::size_t>(button)] =
            MakeChild(window_, L"BUTTON", kRadioCaptions[button],
                      WS_VISIBLE | BS_RADIOBUTTON | WS_TABSTOP | (button == 0 ? WS_GROUP : 0), 0,
                      kRadioButton1Id + button);
    }
    // WS_GROUP here ends the group of radio buttons.
    typeEdit_ = MakeChild(window_, L"EDIT", L"", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP | WS_GROUP,
                          WS_EX_CLIENTEDGE, kType_EditId);
    // Behind the radio buttons it frames, so that they are painted over it.
    groupBox_ = MakeChild(window_, L"BUTTON", kGroupCaption, WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX,
                          0, kGroupBox1Id);
    SetWindowPos(groupBox_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The boxes hold any length of text.
    for (HWND box : {inMemo_, outMemo_, typeEdit_}) {
        // A limit of 0 means the largest the control can have, in place of its much smaller
        // default.
        SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
        SetWindowSubclass(box, ChildProc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    SetWindowSubclass(groupBox_, ChildProc, 0, reinterpret_cast<DWORD_PTR>(this));

    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);
    // The hints are optional: without a tooltip window the program carries on, and ApplyFonts
    // tests for it as well.
    if (tooltip_ != nullptr) {
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
        for (std::size_t button = 0; button < 3; ++button) {
            TOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            // The tool is identified by the button's window handle, and the tooltip watches that
            // button's mouse messages itself, so none need to be relayed.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = window_;
            tool.uId = reinterpret_cast<UINT_PTR>(radioButtons_[button]);
            tool.lpszText = const_cast<wchar_t *>(kRadioHints[button]);
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

void MainWindow::MakeFonts() {
    windowFont_ = MakeFont(L"Tahoma", Scaled(11), FW_NORMAL, DEFAULT_CHARSET);
    keyFont_ = MakeFont(L"Tahoma", Scaled(12), FW_BOLD, DEFAULT_CHARSET);
    ChooseSymbol(kWingdingsShift, kArrowShift, Scaled(12), shiftFont_, shiftCaption_);
    ChooseSymbol(kWingdingsBackspace, kArrowBackspace, Scaled(12), backspaceFont_, backspaceCaption_);
}

// The controls only borrow the font handles, so the members must outlive their use. Runs after
// MakeFonts, both at creation and on a dpi change.
void MainWindow::ApplyFonts() {
    for (HWND control : {inMemo_, outMemo_, groupBox_, radioButtons_[0], radioButtons_[1],
                         radioButtons_[2], typeEdit_}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_.get()), TRUE);
    }
    if (tooltip_ != nullptr)
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_.get()), TRUE);
    for (std::size_t index = 0; index < KeyCount; ++index) {
        // At creation no key exists yet; CreateKey gives later ones their font.
        if (!keys_[index]) continue;
        HFONT font = index == ShiftKey ? shiftFont_.get()
                     : index == BackspaceKey ? backspaceFont_.get()
                                             : keyFont_.get();
        keys_[index]->SetFont(font);
        // Keys do not depend on the window's size, so Layout leaves them out and a new dpi reaches
        // them here.
        keys_[index]->Layout(dpi_);
    }
}

void MainWindow::Layout() {
    // Nothing to place before the controls exist.
    if (inMemo_ == nullptr) return;
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int margin = Scaled(kMargin);
    const int boxWidth = std::max(0, width - 2 * margin);

    // Stacked from the bottom: Out_Memo, the splitter, then In_Memo in what is left.
    const int outputTop = height - margin - outputHeight_;
    const int splitterHeight = Scaled(kSplitterHeight);
    const int splitterTop = outputTop - 2 * margin - splitterHeight;
    // At 96 dpi and a client area of 404 x 215: Out_Memo starts at 215 - 3 - 89 = 123, the
    // splitter at 123 - 6 - 2 = 115, and In_Memo is 115 - 9 = 106 high. That leaves two margins on
    // either side of the splitter. In a very low window In_Memo shrinks to 0.
    const int inputHeight = std::max(0, splitterTop - 3 * margin);

    // Eight windows are moved in one step, which avoids flicker. If a call fails the handle
    // becomes null, the rest are skipped and EndDeferWindowPos is not called.
    HDWP positions = BeginDeferWindowPos(8);
    const auto place = [&](HWND control, int left, int top, int placeWidth, int placeHeight) {
        if (positions != nullptr)
            positions = DeferWindowPos(positions, control, nullptr, left, top, std::max(0, placeWidth),
                                       std::max(0, placeHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(outMemo_, margin, outputTop, boxWidth, outputHeight_);
    place(splitter_->Window(), margin, splitterTop, boxWidth, splitterHeight);
    place(inMemo_, margin, margin, boxWidth, inputHeight);
    // The distance to the right edge in the 404-wide design, 404 - 8 - 386 = 10, is kept at any
    // width: a client width of 500 at 96 dpi gives a group of 482.
    const int groupRight = kClientWidth - kGroupBox1.left - kGroupBox1.width;
    place(groupBox_, Scaled(kGroupBox1.left), Scaled(kGroupBox1.top),
          width - Scaled(kGroupBox1.left) - Scaled(groupRight), Scaled(kGroupBox1.height));
    for (std::size_t button = 0; button < 3; ++button) {
        const Place &at = kRadioButtons[button];
        // The buttons are children of the window, not of the group, so the group's origin is
        // added: the first stands at 18, 25.
        place(radioButtons_[button], Scaled(kGroupBox1.left + at.left), Scaled(kGroupBox1.top + at.top),
              Scaled(at.width), Scaled(at.height));
    }
    const int editRight = kClientWidth - kType_Edit.left - kType_Edit.width;
    place(typeEdit_, Scaled(kType_Edit.left), Scaled(kType_Edit.top),
          width - Scaled(kType_Edit.left) - Scaled(editRight), Scaled(kType_Edit.height));
    if (positions != nullptr) EndDeferWindowPos(positions);
}

Splitter::Range MainWindow::SplitterRange() const {
    RECT client{};
    GetClientRect(window_, &client);
    // Out_Memo between the splitter's minimum and the client height less that minimum and
    // the splitter itself.
    const int lowest = Scaled(kSplitterMinSize);
    const int highest = client.bottom - Scaled(kSplitterMinSize + kSplitterHeight);
    const int margin = Scaled(kMargin);
    // Must stay the same arithmetic as splitterTop in Layout, and SplitterMoved must stay its
    // inverse.
    const auto topFor = [&](int outputHeight) {
        return client.bottom - margin - outputHeight - 2 * margin - Scaled(kSplitterHeight);
    };
    // The tallest Out_Memo gives the smallest top. For a client height of 215 at 96 dpi, heights
    // 163 and 50 give tops 41 and 154. In a window too low for both minimums, the two ends
    // coincide.
    return {topFor(std::max(lowest, highest)), topFor(lowest)};
}

void MainWindow::SplitterMoved(int top) {
    RECT client{};
    GetClientRect(window_, &client);
    const int margin = Scaled(kMargin);
    // Solves Layout's formula for the output height: in a client height of 215 at 96 dpi, top 100
    // gives 215 - 3 - 108 = 104. The value is not clamped here.
    outputHeight_ = client.bottom - margin - (top + Scaled(kSplitterHeight) + 2 * margin);
    Layout();
}

void MainWindow::OnCommand(HWND control, int id, int code) {
    // SetText is writing this box and runs the handler itself; without this test the handler would
    // run twice. Changes in other boxes still get through.
    if (code == EN_CHANGE && control == writing_) return;
    if (code == EN_CHANGE && id == kIn_MemoId) form_->In_MemoChange();
    if (code == EN_CHANGE && id == kType_EditId) form_->Type_EditChange();
    if (code == BN_CLICKED && id >= kRadioButton1Id && id <= kRadioButton3Id) {
        // A click on the button already checked raises nothing.
        if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) return;
        if (id == kRadioButton1Id) form_->RadioButton1Click();
        if (id == kRadioButton2Id) form_->RadioButton2Click();
        if (id == kRadioButton3Id) form_->RadioButton3Click();
    }
}

LRESULT CALLBACK MainWindow::ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self) {
    // WM_NCDESTROY is the last message a window gets, so the subclass is removed here; the message
    // is still passed on.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(child, ChildProc, id);
    auto *window = reinterpret_cast<MainWindow *>(self);
    return Guarded([&] { return window->HandleChildMessage(child, message, wParam, lParam); },
                   LRESULT{0});
}

LRESULT MainWindow::HandleChildMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    // A group box paints only its frame and caption; the window clips its children, so the
    // inside is the group's own to fill, with the window's white.
    if (child == groupBox_ && message == WM_ERASEBKGND) {
        RECT rect{};
        GetClientRect(child, &rect);
        FillRect(reinterpret_cast<HDC>(wParam), &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Tells the system that the background has been erased.
        return 1;
    }
    if (child == groupBox_) return DefSubclassProc(child, message, wParam, lParam);
    HWND edit = child;
    // AltGr arrives as Ctrl together with Alt, so Alt is excluded to leave AltGr+A to the keyboard
    // layout.
    const bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    if (message == WM_KEYDOWN && wParam == 'A' && control) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    // The character that Ctrl+A makes would only beep.
    if (message == WM_CHAR && wParam == 0x01) return 0;
    if (edit == inMemo_ && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK))
        inMemoPressed_ = true;
    // The edit control handles the release first, so caret and selection are settled before the
    // form's click handler runs.
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    if (edit == inMemo_ && message == WM_LBUTTONUP && inMemoPressed_) {
        inMemoPressed_ = false;
        RECT rect{};
        GetClientRect(edit, &rect);
        // The coordinates are signed: during a drag to the left of the box, 0xFFFB means -5, not
        // 65531.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (PtInRect(&rect, point)) form_->In_MemoClick();
    }
    return result;
}

HWND MainWindow::Box(TextBox box) const {
    switch (box) {
    case TextBox::In_Memo: return inMemo_;
    case TextBox::Out_Memo: return outMemo_;
    case TextBox::Type_Edit: return typeEdit_;
    }
    throw std::logic_error("no such box");
}

KeyWindow &MainWindow::Key(std::size_t index) const {
    if (index >= KeyCount || !keys_[index]) throw std::logic_error("no such key");
    return *keys_[index];
}

void MainWindow::ReadText(TextBox box, std::u16string &text) const {
    ReadWindowText(Box(box), text);
}

void MainWindow::SetText(TextBox box, std::u16string_view text) {
    HWND edit = Box(box);
    // The boxes show every line break as CR LF.
    std::u16string held;
    if (box != TextBox::Type_Edit && HeldAsWin32Edit(text, held)) text = held;
    std::u16string current;
    ReadWindowText(edit, current);
    // Writing the text already there does nothing and runs no handler, so the caret stays put.
    if (current == text) return;
    // A multi-line edit reports no change for a text set whole and a single-line one does:
    // both stay quiet here, and the write runs the handler itself, before it returns.
    HWND outer = writing_;
    // The previous value is put back right after the write, even a failed one, so that later
    // typing in the box is reported again.
    writing_ = edit;
    const BOOL written = SetWindowTextW(edit, ToWide(text).c_str());
    writing_ = outer;
    if (!written) throw std::runtime_error("a box's text cannot be set");
    // Runs after writing_ is restored, so the handler may itself call SetText.
    RunChangeHandler(box);
}

void MainWindow::RunChangeHandler(TextBox box) {
    // The handler's failure is shown here; the write that raised it has done its part.
    if (box == TextBox::In_Memo) Guarded([this] { form_->In_MemoChange(); });
    if (box == TextBox::Type_Edit) Guarded([this] { form_->Type_EditChange(); });
}

void MainWindow::SetVisible(Control control, bool visible) {
    const int show = visible ? SW_SHOWNA : SW_HIDE;
    switch (control) {
    case Control::GroupBox1:
        // The radio buttons are siblings of the group box, so hiding the group alone would leave
        // them on screen.
        ShowWindow(groupBox_, show);
        for (HWND button : radioButtons_)
            ShowWindow(button, show);
        return;
    case Control::RadioButton1: ShowWindow(radioButtons_[0], show); return;
    case Control::RadioButton2: ShowWindow(radioButtons_[1], show); return;
    case Control::RadioButton3: ShowWindow(radioButtons_[2], show); return;
    case Control::In_Memo: ShowWindow(inMemo_, show); return;
    case Control::Out_Memo: ShowWindow(outMemo_, show); return;
    case Control::Type_Edit: ShowWindow(typeEdit_, show); return;
    }
}

void MainWindow::Check(Control radioButton) {
    const Control buttons[3] = {Control::RadioButton1, Control::RadioButton2, Control::RadioButton3};
    for (std::size_t button = 0; button < 3; ++button) {
        // BM_SETCHECK raises no click, so this does not lead back into OnCommand. A control that
        // is no radio button clears all three.
        SendMessageW(radioButtons_[button], BM_SETCHECK,
                     buttons[button] == radioButton ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void MainWindow::SetOuterWidth(int width) {
    RECT outer{};
    GetWindowRect(window_, &outer);
    // `width` is given at 96 dpi; the height stays as it is. The resulting WM_SIZE lays the
    // controls out again.
    SetWindowPos(window_, nullptr, 0, 0, Scaled(width), outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::Repaint() {
    InvalidateRect(window_, nullptr, TRUE);
}

void MainWindow::Focus(TextBox box) {
    SetFocus(Box(box));
}

void MainWindow::SetCaret(TextBox box, std::size_t position) {
    // An equal start and end place the caret without selecting. Positions count the box's own
    // characters, so a CR LF takes two.
    SendMessageW(Box(box), EM_SETSEL, position, static_cast<LPARAM>(position));
    SendMessageW(Box(box), EM_SCROLLCARET, 0, 0);
}

void MainWindow::SelectAll(TextBox box) {
    SendMessageW(Box(box), EM_SETSEL, 0, -1);
}

bool MainWindow::OutputHeldAs(std::u16string_view text, std::u16string &held) const {
    return HeldAsWin32Edit(text, held);
}

void MainWindow::ReplaceOutput(std::size_t start, std::size_t end, std::u16string_view held) {
    const std::wstring text = ToWide(held);
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(outMemo_));
    // Replaces the characters from `start` up to but not including `end`, counted in the box's
    // text with its CR LF breaks: 2 to 4 of "abcdef" with "X" gives "abXef". A range covering
    // everything is set whole. An equal start and end insert, or do nothing if the new text is
    // empty too.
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

void MainWindow::CreateKey(std::size_t index) {
    // An index past the end and a slot already taken are both refused. The key takes a reference
    // to *form_, so none can be made before the form's constructor has returned.
    if (index >= KeyCount || keys_[index]) throw std::logic_error("a key exists already");
    HFONT font = index == ShiftKey ? shiftFont_.get()
                 : index == BackspaceKey ? backspaceFont_.get()
                                         : keyFont_.get();
    keys_[index] = std::make_unique<KeyWindow>(*form_, index, window_, font);
    if (index == ShiftKey) keys_[index]->SetCaption(ToU16(shiftCaption_));
    if (index == BackspaceKey) keys_[index]->SetCaption(ToU16(backspaceCaption_));
}

void MainWindow::PlaceKey(std::size_t index, KeyPlace place) {
    Key(index).Place(place, dpi_);
}

void MainWindow::SetKeyCaption(std::size_t index, std::u16string_view caption) {
    Key(index).SetCaption(caption);
}

void MainWindow::SetKeyFace(std::size_t index, KeyColor color) {
    Key(index).SetFace(ColorOf(color));
}

void MainWindow::SetKeyCaptionColor(std::size_t index, KeyColor color) {
    Key(index).SetCaptionColor(ColorOf(color));
}

void MainWindow::DestroyKey(std::size_t index) {
    // Called only for its check: it throws if there is no such key. Afterwards the slot is empty
    // and CreateKey may fill it again.
    Key(index);
    keys_[index].reset();
}
