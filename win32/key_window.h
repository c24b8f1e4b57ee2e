#pragma once

#include "form/controls.h"
#include "win32/accessible.h"
#include "win32/base_window.h"

#include <cstddef>
#include <string>
#include <windows.h>

class TForm1;

// One key of the on-screen keyboard: a small window of its own with a raised one-pixel bevel,
// the hand cursor and a centred caption, never focused. Assistive technology sees a button
// (a check button for a toggle key) that it can press as a click does. Its mouse events reach the
// form's key handlers with its index, as a key panel raises them: a left press and release over the
// key is a click, the second press of a double-click is only a press, a press of another
// button is only a press, and a press released outside the key is no click.
class KeyWindow : public BaseWindow<KeyWindow> {
public:
    // Key `index` of the form, a child of `parent` with the control identifier `id`.
    KeyWindow(TForm1 &form, std::size_t index, HWND parent, int id, HFONT font);

    // Where the key stands at 96 dpi; Layout places it for the window's present dpi.
    void SetPlace(Place place, UINT dpi);
    void Layout(UINT dpi);
    void SetCaption(std::u16string_view caption);
    // What assistive technology reads as the key's description; a change is told to it.
    void SetDescription(std::u16string_view description);
    void SetFont(HFONT font);
    void SetFace(COLORREF color);
    void SetCaptionColor(COLORREF color);
    // A toggle key's toggle is on; assistive technology hears of every change.
    void SetChecked(bool checked);
    // The key waits for the next keystroke (the tonos key's one-shot tonos); assistive
    // technology sees it busy and hears of every change.
    void SetWaiting(bool waiting);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Paint();
    bool PointerInside(LPARAM lParam) const;
    void TrackLeave();
    void Left();
    // What assistive technology calls the key: its role in words, or the letter it types.
    std::wstring AccessibleName() const;

    TForm1 &form_;
    std::size_t index_;
    Place place_;
    HFONT font_;
    COLORREF face_;
    COLORREF captionColor_;
    // The pointer is over the key and the system will tell when it leaves.
    bool hot_ = false;
    // The left button went down on the key; its release is the platform's click, which the
    // form judges.
    bool pressed_ = false;
    // 2 when the left button's press was the second of a double-click, else 1.
    int clickCount_ = 1;
    bool checked_ = false;
    std::wstring description_;
    bool waiting_ = false;
    AccessibleHandle<KeyAccessible> accessible_;
};
