#pragma once

#include "form/controls.h"
#include "form/window_description.h"
#include "form/window_input.h"
#include "keyboard/key_positions.h"
#include "keyboard/key_rows.h"
#include "web/page.h"

#include <array>
#include <bitset>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TForm1;

// The main window as a web page: it builds the page's elements from the window's description
// (form/window_description.h), realises the form's Controls with them and turns every event
// of the page into a call of the form's handler, through the one guard. It decides nothing
// itself; the form does. The page's client area (a <main> element) is the window's: it
// follows the browser window's size, never smaller than the window's least size.
class WebWindow : private Controls {
public:
    WebWindow();
    ~WebWindow() override;
    WebWindow(const WebWindow &) = delete;
    WebWindow &operator=(const WebWindow &) = delete;

    // An event that page::Listen reported for `element`, with the code it was listened for.
    // Nothing escapes: a failure is shown in the error box.
    void OnEvent(int element, int code, const page::Pointer &pointer) noexcept;
    // A key went down (or up) on `element`, reported by page::ListenKeys with `state` in its
    // bits: whether the browser must not respond to it itself.
    bool OnKey(int element, int code, bool down, int state) noexcept;

private:
    // A control of the description as elements of the page: the one that carries the
    // control's name as its id, and the one that is placed and shown or hidden (the label
    // around a radio button; the element itself for every other control).
    struct Elements {
        int named = 0;
        int placed = 0;
    };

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

    int NewElement(int parent, const char *tag);
    void MakeControl(const ControlDescription &control);
    void MakeErrorBox();
    const Elements &ElementsOf(Control control) const;
    int Box(TextBox box) const;
    int ExistingKey(std::size_t index) const;
    void Dispatch(int element, int code, const page::Pointer &pointer);
    bool DispatchKey(TextBox box, bool down, int state);
    void Layout();
    void ShowError(std::exception_ptr error);
    template <class Body> void Guarded(Body &&body) noexcept;

    int elementCount_ = 0;
    int client_ = 0;
    std::array<Elements, ControlCount> controls_{};
    std::array<int, KeyCount> keys_{};
    // The hidden element that describes each key, once it has a description.
    std::array<int, KeyCount> keyDescriptions_{};
    int announcer_ = 0;
    int errorBox_ = 0;
    int errorText_ = 0;
    std::unique_ptr<TForm1> form_;
    int leastWidth_ = MinimumOuterSize.width;
    // Whether the browser's window is below the least width, and where the keys then stand.
    bool narrow_ = false;
    std::array<Place, KeyCount> narrowKeys_{};
    int clientHeight_ = 0;
    int outputHeight_ = 0;
    SplitterDrag splitterDrag_;
    // The typing line's keys as the page reported them: the places down, and the state of
    // each keydown that came without its place (an input method's, code "Unidentified",
    // as WebKitGTK sends while it composes a dead key), oldest first; such a key types on
    // its keyup, which names its place, with the state of the first of them.
    std::bitset<KeyPositionCount> keysDown_;
    std::optional<int> unplacedKeyDown_;
    // The Shift keys down, by their own keydowns: WebKitGTK's unplaced keydowns may not say.
    std::bitset<2> shiftsDown_;
};
