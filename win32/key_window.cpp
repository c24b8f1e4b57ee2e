/*
 * Runs one on-screen key as a child window: it paints the key, turns mouse messages into pointer
 * actions for the form and answers assistive technology. HandleMessage is the hub, and each action
 * goes to the form's KeyPointer with the key's index. Two flags carry the mouse state between
 * messages: pressed_ lasts from a left press to its release or cancellation, hot_ while a leave
 * request is outstanding. The caption is kept as the window text, which painting and the
 * accessible name both read back. A key is created with no size, so it shows once SetPlace has
 * run.
 */
#include "win32/key_window.h"

#include "form/form1.h"
#include "form/window_description.h"
#include "win32/gdi.h"
#include "win32/text.h"

#include <windowsx.h>

#include <utility>

namespace {

// Double-clicks are told apart, so that the second press of one is never a second click.
const WindowClass kKeyClass{L"QuorvelKey", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_HAND};

// Posted by the accessible object's default action: the key is pressed once that call has
// returned to its client.
constexpr UINT kPressMessage = WM_APP + 1;

} // namespace

KeyWindow::KeyWindow(TForm1 &form, std::size_t index, HWND parent, int id, HFONT font)
    : form_(form)
    , index_(index)
    , font_(font)
    , face_(GetSysColor(COLOR_BTNFACE))
    , captionColor_(RGB(0, 0, 255)) {
    Create(InstanceOf(parent), kKeyClass, 0, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent,
           id, "a key of the keyboard cannot be created");
    // Above the other controls, so that a key is never hidden behind the group or a box.
    SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void KeyWindow::SetPlace(Place place, UINT dpi) {
    // Kept in 96-dpi units, so that Layout can run again for another dpi without rounding errors
    // adding up.
    place_ = place;
    Layout(dpi);
}

void KeyWindow::Layout(UINT dpi) {
    // Each length is rounded by itself: at 120 dpi a left of 10 becomes 13 (12.5 rounded up).
    MoveWindow(window_, Scale(place_.left, dpi), Scale(place_.top, dpi), Scale(place_.width, dpi),
               Scale(place_.height, dpi), TRUE);
}

void KeyWindow::SetCaption(std::u16string_view caption) {
    // Sends WM_SETTEXT to this same window, where HandleMessage has the text stored.
    SetWindowTextW(window_, ToWide(caption).c_str());
    InvalidateRect(window_, nullptr, FALSE);
    // A letter key is named by its caption.
    if (KeyAccessibleName(index_).empty())
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void KeyWindow::SetDescription(std::u16string_view description) {
    const std::wstring wide = ToWide(description);
    if (wide == description_) return;
    // Stored before the event is raised, since a client may ask for the description in answer to
    // it.
    description_ = wide;
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

// Nothing is repainted here or in SetWaiting: Paint uses neither state, and both reach clients
// through the accessible object.
void KeyWindow::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

void KeyWindow::SetWaiting(bool waiting) {
    if (waiting == waiting_) return;
    waiting_ = waiting;
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
}

std::wstring KeyWindow::AccessibleName() const {
    if (const std::u16string_view name = KeyAccessibleName(index_); !name.empty())
        return ToWide(name);
    std::u16string caption;
    ReadWindowText(window_, caption);
    return ToWide(caption);
}

void KeyWindow::SetFont(HFONT font) {
    // The handle is borrowed, so the caller must keep the font alive for as long as the key may
    // paint with it.
    font_ = font;
    InvalidateRect(window_, nullptr, FALSE);
}

void KeyWindow::SetFace(COLORREF color) {
    if (color == face_) return;
    face_ = color;
    InvalidateRect(window_, nullptr, FALSE);
}

void KeyWindow::SetCaptionColor(COLORREF color) {
    if (color == captionColor_) return;
    captionColor_ = color;
    InvalidateRect(window_, nullptr, FALSE);
}

LRESULT KeyWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased; Paint fills the whole client area, so erasing first
        // would just flicker.
        return 1;
    case WM_SETTEXT: {
        // The caption is painted by the key; the default would paint nothing but still store it.
        const LRESULT result = Default(message, wParam, lParam);
        InvalidateRect(window_, nullptr, FALSE);
        return result;
    }
    case WM_MOUSEACTIVATE:
        // A click still arrives but does not activate the window, so typing focus stays where it
        // was.
        return MA_NOACTIVATE;
    case WM_GETOBJECT: {
        // Made at the first request and kept for later ones. The callbacks capture this key, so
        // the object must be disconnected before the key is gone.
        if (!accessible_) {
            KeyAccessible::Source source{[this] { return AccessibleName(); },
                                         [this] { return checked_; },
                                         KeyIsToggle(index_),
                                         kPressMessage,
                                         [this] { return waiting_; },
                                         [this] { return description_; }};
            accessible_.reset(new KeyAccessible(window_, std::move(source)));
        }
        if (const LRESULT answer = AnswerGetObject(wParam, lParam, accessible_.get()))
            return answer;
        return Default(message, wParam, lParam);
    }
    case kPressMessage:
        // A count of 0 sets this apart from mouse clicks, which carry 1 or 2; no Press comes
        // before it.
        form_.KeyPointer(index_, {.action = PointerAction::Click, .clickCount = 0});
        return 0;
    case WM_NCDESTROY:
        accessible_.reset();
        return Default(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The system reports the second press of a double-click as a message of its own.
        clickCount_ = message == WM_LBUTTONDBLCLK ? 2 : 1;
        // Set before the form hears of the press: if its handler leads to WM_CANCELMODE, the flag
        // is cleared again and the release makes no click.
        pressed_ = true;
        SetCapture(window_);
        form_.KeyPointer(index_, {.action = PointerAction::Press});
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // Other buttons report just the press: no capture is taken and no click follows.
        form_.KeyPointer(index_, {.action = PointerAction::Press, .leftButton = false});
        return 0;
    case WM_LBUTTONUP: {
        // Copied first, because ReleaseCapture sends WM_CAPTURECHANGED at once, which clears
        // pressed_. A release whose press began elsewhere finds it false and makes no click; one
        // outside the key still reports a click, with `inside` false.
        const bool click = pressed_;
        pressed_ = false;
        if (GetCapture() == window_) ReleaseCapture();
        if (click)
            form_.KeyPointer(index_, {.action = PointerAction::Click,
                                      .clickCount = clickCount_,
                                      .inside = PointerInside(lParam)});
        return 0;
    }
    case WM_MOUSEMOVE:
        // While the button is held the key keeps the mouse; outside it, the key is left.
        if (!PointerInside(lParam)) {
            if (hot_) Left();
            return 0;
        }
        TrackLeave();
        form_.KeyPointer(index_, {.action = PointerAction::Move});
        return 0;
    case WM_MOUSELEAVE:
        // Drops a leave that Left has already reported.
        if (!hot_) return 0;
        hot_ = false;
        form_.KeyPointer(index_, {.action = PointerAction::Leave});
        return 0;
    case WM_CAPTURECHANGED:
        // Another window may have taken the mouse, so the press is given up and a later release
        // does not click.
        pressed_ = false;
        return 0;
    case WM_CANCELMODE:
        pressed_ = false;
        if (GetCapture() == window_) ReleaseCapture();
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

void KeyWindow::Paint() {
    PaintScope paint(window_);
    RECT rect{};
    GetClientRect(window_, &rect);
    const BrushHandle face(CreateSolidBrush(face_));
    // The rectangle is passed by value, so the caption below is centred in the full client area.
    PaintRaisedBevel(paint.dc(), rect, face.get());

    std::u16string caption;
    ReadWindowText(window_, caption);
    const std::wstring text = ToWide(caption);
    SetBkMode(paint.dc(), TRANSPARENT);
    SetTextColor(paint.dc(), captionColor_);
    // Declared after `paint`, so the old font is selected back before EndPaint runs.
    const SelectedObject font(paint.dc(), font_);
    // DT_VCENTER needs DT_SINGLELINE to work, and DT_NOPREFIX draws an ampersand as itself instead
    // of underlining the next letter.
    DrawTextW(paint.dc(), text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

bool KeyWindow::PointerInside(LPARAM lParam) const {
    RECT rect{};
    GetClientRect(window_, &rect);
    // Captured coordinates can be negative, so they are read as signed: a low word of 0xFFFD is
    // -3, not 65533. PtInRect leaves out the right and bottom edges: in a key 40 wide, 39 is
    // inside and 40 is not.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&rect, point) != FALSE;
}

void KeyWindow::TrackLeave() {
    if (hot_) return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = window_;
    // A leave request is spent once WM_MOUSELEAVE comes, so each entry asks anew. If the request
    // fails, hot_ stays false and the next move tries again.
    hot_ = TrackMouseEvent(&track) != FALSE;
}

void KeyWindow::Left() {
    TRACKMOUSEEVENT cancel{};
    cancel.cbSize = sizeof cancel;
    cancel.dwFlags = TME_LEAVE | TME_CANCEL;
    cancel.hwndTrack = window_;
    // Withdraws the pending request, so that the system does not send a second leave for the same
    // exit; moving back in starts a new one through TrackLeave.
    TrackMouseEvent(&cancel);
    hot_ = false;
    form_.KeyPointer(index_, {.action = PointerAction::Leave});
}
