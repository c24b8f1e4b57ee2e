#pragma once

#include "form/controls.h"
#include "form/form1.h"
#include "form/window_description.h"
#include "form/window_input.h"
#include "win32/accessible.h"
#include "win32/base_window.h"
#include "win32/gdi.h"
#include "win32/key_window.h"
#include "win32/splitter.h"

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

// The identifiers of the main window's controls, which tools outside the program find them by:
// a control of the layout is kFirstControlId plus its place in the Control enum, key i is
// kFirstKeyId + i.
inline constexpr int kFirstControlId = 100;
inline constexpr int kFirstKeyId = 200;
constexpr int IdOf(Control control) {
    return kFirstControlId + static_cast<int>(control);
}

// The main window on Windows: the controls of the layout as Win32 windows, realising the
// form's Controls. Its messages become calls of TForm1's handlers, each inside the guard;
// it decides nothing itself. Sizes come from the 96-dpi layout, scaled to the window's dpi
// and scaled again when the window moves to a monitor of another dpi.
class Win32Window final : public BaseWindow<Win32Window>, public Controls {
public:
    // Creates the window, hidden, sized and centred on the whole desktop.
    explicit Win32Window(HINSTANCE instance);
    ~Win32Window() override;

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void ReadText(TextBox box, std::u16string &text) const override;
    void SetText(TextBox box, std::u16string_view text) override;
    void SetVisible(Control control, bool visible) override;
    void Check(Control radioButton) override;
    void SetOuterWidth(int width) override;
    void Repaint() override;
    void Focus(TextBox box) override;
    void SetCaret(TextBox box, std::size_t position) override;
    void SelectAll(TextBox box) override;
    void Copy(TextBox box) override;
    void ReplaceOutput(std::size_t start, std::size_t end, std::u16string_view held) override;
    void CreateKey(std::size_t index) override;
    void PlaceKey(std::size_t index, Place place) override;
    void SetKeyCaption(std::size_t index, std::u16string_view caption) override;
    void SetKeyFace(std::size_t index, KeyColor color) override;
    void SetKeyCaptionColor(std::size_t index, KeyColor color) override;
    void SetKeyChecked(std::size_t index, bool checked) override;
    void SetKeyWaiting(std::size_t index, bool waiting) override;
    void SetKeyDescription(std::size_t index, std::u16string_view description) override;
    void Announce(std::u16string_view text) override;
    void DestroyKey(std::size_t index) override;

private:
    // The edits and the group box, subclassed: Ctrl+A, In_Memo's click, the group's inside.
    static LRESULT CALLBACK ChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self);
    LRESULT HandleChildMessage(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
    // A key or the focus leaving in one of the boxes, through the form (the key by its scan
    // code): the answer when the box must not see it.
    std::optional<LRESULT> HandleBoxKey(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    void MakeFonts();
    void ApplyFonts();
    void Layout();
    int Scaled(int length) const { return Scale(length, dpi_); }
    // Out_Memo's height, and the splitter's top, while the splitter is dragged with the
    // pointer at `pointerY`; the drag ends there.
    int DraggedOutputHeight(int pointerY) const;
    int SplitterTop(int pointerY) const;
    void SplitterMoved(int pointerY);
    void OnCommand(HWND control, int id, int code);
    HWND Handle(Control control) const;
    // The control of the layout that `window` is, if it is one.
    const ControlDescription *DescriptionOfWindow(HWND window) const;
    LRESULT AnswerAccessibility(HWND control, WPARAM wParam, LPARAM lParam);
    // Gives the typing line `description` as what assistive technology reads of it, and
    // tells it so.
    void DescribeTypingLine(const std::wstring &description);
    HWND Box(TextBox box) const;
    KeyWindow &Key(std::size_t index) const;
    void RunChangeHandler(TextBox box);

    UINT dpi_ = 96;
    // Out_Memo keeps its height when the window is resized; the splitter sets it.
    int outputHeight_ = 0;
    SplitterDrag splitterDrag_;

    HWND inMemo_ = nullptr;
    HWND outMemo_ = nullptr;
    HWND groupBox_ = nullptr;
    std::array<HWND, 3> radioButtons_{};
    HWND typeEdit_ = nullptr;
    HWND tooltip_ = nullptr;
    // The hints the tooltip shows, which it reads from here for as long as the window lives.
    std::vector<std::wstring> hints_;
    std::unique_ptr<Splitter> splitter_;
    std::array<std::unique_ptr<KeyWindow>, KeyCount> keys_;

    FontHandle windowFont_;
    FontHandle keyFont_;
    FontHandle shiftFont_;
    FontHandle backspaceFont_;
    std::wstring shiftCaption_;
    std::wstring backspaceCaption_;

    // A write of the program's own is under way in this box: its change notification is
    // not the user's, and the write runs the handler itself.
    HWND writing_ = nullptr;
    // The control that had the focus when the window last stopped being the active one.
    HWND focusBeforeInactive_ = nullptr;
    // The left button went down inside In_Memo; its release there is a click.
    bool inMemoPressed_ = false;
    // A radio button is taking the focus: the click the system reports for that is no
    // choice of the user's.
    HWND radioTakingFocus_ = nullptr;
    // What assistive technology reads of the controls, made when first asked for.
    std::array<AccessibleHandle<DescribedAccessible>, ControlCount> accessibles_;
    // What the typing line's description is now: its own, or the words last told.
    std::wstring typingLineDescription_;

    std::unique_ptr<TForm1> form_;
    // What made WM_CREATE refuse the window, for the constructor to throw.
    std::exception_ptr creationFailure_;
};
