#include "web/web_window.h"

#include "exceptions/exceptions.h"
#include "form/exception_text.h"
#include "form/form1.h"
#include "form/guard.h"
#include "form/line_breaks.h"
#include "keyboard/key_positions.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// A CSS pixel is a pixel at 96 dpi: the browser scales the page itself.
constexpr int kDpi = 96;

// What the page listens for, each reported to OnEvent with its code.
enum EventCode : int {
    kResized,
    kInputChanged,
    kClicked,
    kRadioChecked,
    kPressed,
    kPointerMoved,
    kPointerLeft,
    kReleased,
    kNoHandler,
    kBoxKey,
    kTypingLineInput,
    kTypingLineLeft,
    kInputRefused,
};

// The most units In_Memo takes in by a paste or a drop. A browser's own text box lays its whole
// text out, which for tens of millions of units takes gigabytes (docs/web.md): past this, the
// tab may run out of memory and be lost, and the paste is refused instead.
constexpr std::size_t kMostInputUnits = 8u << 20;

std::u16string Ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

std::u16string Number(int value) {
    return Ascii(std::to_string(value));
}

// Why a paste was not let in.
std::u16string InputRefusedMessage(int length) {
    return u"The text is too long for the page: In_Memo would hold " +
           Ascii(std::to_string(length)) + u" characters, and takes at most " +
           Ascii(std::to_string(kMostInputUnits));
}

std::u16string_view ColorOf(KeyColor color) {
    switch (color) {
    case KeyColor::Blue:
        return u"blue";
    case KeyColor::Red:
        return u"red";
    case KeyColor::ButtonFace:
        break;
    }
    // The system's colour of a button's face, which CSS names.
    return u"ButtonFace";
}

// The described face first, then the browser's own sans-serif face, which draws every Greek
// letter on any system: nothing is fetched for the page.
void SetFace(int element, const Face &face) {
    page::SetStyle(element, "font-family", u'"' + std::u16string(face.family) + u"\", sans-serif");
    page::SetStyle(element, "font-size", Number(face.pixelHeight) + u"px");
    page::SetStyle(element, "font-weight", face.bold ? u"bold" : u"normal");
}

void PlaceElement(int element, const Place &place) {
    page::Place(element, place.left, place.top, place.width, place.height);
}

// An element that holds a text in another language than the page's says which.
void MarkLanguage(int element, std::u16string_view language) {
    if (language != WindowLanguage()) page::SetAttribute(element, "lang", language);
}

Modifiers ModifiersOf(int state) {
    // AltGraph comes with Control and Alt on Windows: it is AltGr alone.
    const bool altGr = (state & page::kKeyAltGraph) != 0;
    return {.shift = (state & page::kKeyShift) != 0,
            .capsLock = (state & page::kKeyCapsLock) != 0,
            .control = !altGr && (state & page::kKeyControl) != 0,
            .alt = !altGr && (state & page::kKeyAlt) != 0,
            .meta = (state & page::kKeyMeta) != 0,
            .altGr = altGr};
}

// The page's report of a mouse event: a click over the client area (a press and release over
// a box's text, not its scroll bar) of the left button, the click count as the browser has it.
PointerEvent PointerOf(PointerAction action, const page::Pointer &pointer) {
    return {.action = action,
            .leftButton = pointer.button == 0,
            .clickCount = pointer.detail,
            .inside = action != PointerAction::Click || pointer.inside};
}

} // namespace

template <class Body> void WebWindow::Guarded(Body &&body) noexcept {
    Guard([this](std::exception_ptr error) { ShowError(std::move(error)); },
          std::forward<Body>(body));
}

WebWindow::WebWindow() {
    page::SetDocumentTitle(WindowCaption);
    page::SetDocumentLanguage(WindowLanguage());
    client_ = NewElement(page::kWindow, "main");
    SetFace(client_, WindowFace);
    for (const ControlDescription &control : WindowControls)
        MakeControl(control);
    // Tab moves through the controls in the order of the page's elements.
    for (const Control control : TabOrder) {
        const ControlDescription &description = DescriptionOf(control);
        page::MoveToEnd(description.inGroup ? ElementsOf(Control::GroupBox1).placed
                                            : ElementsOf(control).placed);
    }
    MakeErrorBox();
    // What a screen reader is told of the typing line's dead keys: a live region, out of
    // sight, which it reads as its text changes.
    announcer_ = NewElement(client_, "div");
    page::SetAttribute(announcer_, "id", u"Announcer");
    page::SetAttribute(announcer_, "aria-live", u"assertive");
    page::SetAttribute(announcer_, "class", u"announcer");
    MarkLanguage(announcer_, WaitAnnouncementLanguage());
    outputHeight_ = DescriptionOf(Control::Out_Memo).place.height;
    page::Listen(page::kWindow, "resize", kResized);
    Layout();
    form_ = std::make_unique<TForm1>(static_cast<Controls &>(*this), BoxKind::TextArea);
}

WebWindow::~WebWindow() = default;

int WebWindow::NewElement(int parent, const char *tag) {
    const int element = ++elementCount_;
    page::CreateElement(element, parent, tag);
    return element;
}

void WebWindow::MakeControl(const ControlDescription &control) {
    Elements &elements = controls_.at(static_cast<std::size_t>(control.control));
    const int parent = control.inGroup ? ElementsOf(Control::GroupBox1).named : client_;
    switch (control.kind) {
    case ControlKind::GroupBox: {
        elements.named = NewElement(parent, "fieldset");
        const int legend = NewElement(elements.named, "legend");
        page::SetTextContent(legend, CaptionOf(control.control));
        MarkLanguage(legend, LanguageOf(control.control, TextField::Caption));
        break;
    }
    case ControlKind::RadioButton: {
        // The label takes the caption's clicks and shows the hint over the caption too.
        elements.placed = NewElement(parent, "label");
        elements.named = NewElement(elements.placed, "input");
        page::SetAttribute(elements.named, "type", u"radio");
        page::SetAttribute(elements.named, "name", Ascii(DescriptionOf(Control::GroupBox1).name));
        const int caption = NewElement(elements.placed, "span");
        page::SetTextContent(caption, CaptionOf(control.control));
        MarkLanguage(caption, LanguageOf(control.control, TextField::Caption));
        page::Listen(elements.named, "change", kRadioChecked);
        break;
    }
    case ControlKind::Memo:
        elements.named = NewElement(parent, "textarea");
        page::SetAttribute(elements.named, "spellcheck", u"false");
        // The form takes none of In_Memo's keys but those held with Control (see
        // TForm1::BoxKey): only those cross into the module, not every keystroke of a text.
        page::ListenKeys(elements.named, kBoxKey, true);
        page::Listen(elements.named, "input", kInputChanged);
        page::Listen(elements.named, "click", kClicked);
        page::LimitInput(elements.named, kMostInputUnits, kInputRefused);
        break;
    case ControlKind::ReadOnlyMemo:
        // Not a textarea: Chromium rewrites a textarea's whole text on every write of it, so
        // that one keystroke's change of millions of units of references would cost a tenth
        // of a second. A text view holds the text as a textarea would and writes only what
        // changes; it is a read-only multi-line text box to assistive technology, in the Tab
        // order, selectable and copied from as a textarea is.
        elements.named = NewElement(parent, "div");
        page::MakeTextView(elements.named);
        page::SetAttribute(elements.named, "tabindex", u"0");
        page::SetAttribute(elements.named, "role", u"textbox");
        page::SetAttribute(elements.named, "aria-readonly", u"true");
        page::SetAttribute(elements.named, "aria-multiline", u"true");
        page::FollowScrolling(elements.named);
        page::ListenKeys(elements.named, kBoxKey, true);
        break;
    case ControlKind::ReadOnlyLine:
        // The keyboard types into the line, so it is no read-only one to assistive
        // technology; yet the browser puts nothing in it: every edit of its own (a paste, a
        // drop, a cut, an undo) is cancelled before it happens, by its beforeinput, and what
        // the system would compose into the line (a dead key's letter under WebKit), which
        // cannot be cancelled, is put back to what the keyboard typed. A phone shows no
        // keyboard of its own for it: the on-screen keys type.
        elements.named = NewElement(parent, "input");
        page::SetAttribute(elements.named, "type", u"text");
        page::SetAttribute(elements.named, "inputmode", u"none");
        page::SetAttribute(elements.named, "spellcheck", u"false");
        page::SetAttribute(elements.named, "autocomplete", u"off");
        // A paste is refused through its beforeinput, not its paste event: a page that keeps
        // the user from pasting into a box is what a browser's audits warn of.
        for (const char *edit : {"beforeinput", "drop"})
            page::Listen(elements.named, edit, kNoHandler, page::kPreventDefault);
        page::ListenKeys(elements.named, kBoxKey);
        page::Listen(elements.named, "input", kTypingLineInput);
        page::Listen(elements.named, "blur", kTypingLineLeft);
        break;
    case ControlKind::Splitter:
        elements.named = NewElement(parent, "div");
        page::SetAttribute(elements.named, "role", u"separator");
        page::Listen(elements.named, "pointerdown", kPressed, page::kCapturePointer);
        page::Listen(elements.named, "pointermove", kPointerMoved);
        page::Listen(elements.named, "pointerup", kReleased);
        page::Listen(elements.named, "pointercancel", kReleased);
        break;
    }
    if (elements.placed == 0) elements.placed = elements.named;
    page::SetAttribute(elements.named, "id", Ascii(control.name));
    if (const std::u16string_view name = AccessibleNameOf(control.control); !name.empty())
        page::SetAttribute(elements.named, "aria-label", name);
    if (const std::u16string_view hint = HintOf(control.control); !hint.empty()) {
        page::SetAttribute(elements.placed, "title", hint);
        page::SetAttribute(elements.named, "title", AccessibleDescriptionOf(control.control));
        MarkLanguage(elements.named, LanguageOf(control.control, TextField::Hint));
    } else if (const std::u16string_view description = AccessibleDescriptionOf(control.control);
               !description.empty()) {
        // A description without a hint (the typing line's) shows no tooltip: an element out
        // of sight describes the control.
        const int described = NewElement(client_, "span");
        const std::u16string id = Ascii(control.name) + u"Description";
        page::SetAttribute(described, "id", id);
        page::SetHidden(described, true);
        page::SetTextContent(described, description);
        MarkLanguage(described, LanguageOf(control.control, TextField::AccessibleDescription));
        page::SetAttribute(elements.named, "aria-describedby", id);
    }
    PlaceElement(elements.placed, control.place);
    page::SetHidden(elements.placed, !control.shownAtStart);
}

void WebWindow::MakeErrorBox() {
    // A modal box over the page, as the desktop windows' message box: its caption, the
    // message, and OK, which Escape stands for too. The browser gives the focus back to the
    // control that had it when the box closes.
    errorBox_ = NewElement(page::kWindow, "dialog");
    page::SetAttribute(errorBox_, "id", u"ErrorBox");
    page::SetAttribute(errorBox_, "role", u"alertdialog");
    page::SetAttribute(errorBox_, "aria-label", ErrorBoxCaption());
    page::SetAttribute(errorBox_, "aria-describedby", u"ErrorBoxText");
    SetFace(errorBox_, WindowFace);
    const int header = NewElement(errorBox_, "header");
    page::SetTextContent(header, ErrorBoxCaption());
    MarkLanguage(header, WindowCaptionLanguage);
    errorText_ = NewElement(errorBox_, "p");
    page::SetAttribute(errorText_, "id", u"ErrorBoxText");
    const int buttons = NewElement(errorBox_, "form");
    page::SetAttribute(buttons, "method", u"dialog");
    const int ok = NewElement(buttons, "button");
    page::SetAttribute(ok, "autofocus", u"");
    page::SetTextContent(ok, ErrorBoxButton());
}

const WebWindow::Elements &WebWindow::ElementsOf(Control control) const {
    return controls_.at(static_cast<std::size_t>(control));
}

int WebWindow::Box(TextBox box) const {
    switch (box) {
    case TextBox::In_Memo:
        return ElementsOf(Control::In_Memo).named;
    case TextBox::Out_Memo:
        return ElementsOf(Control::Out_Memo).named;
    case TextBox::Type_Edit:
        break;
    }
    return ElementsOf(Control::Type_Edit).named;
}

int WebWindow::ExistingKey(std::size_t index) const {
    if (index >= keys_.size() || keys_[index] == 0) ThrowNoSuchKey();
    return keys_[index];
}

void WebWindow::OnEvent(int element, int code, const page::Pointer &pointer) noexcept {
    Guarded([&] { Dispatch(element, code, pointer); });
}

bool WebWindow::OnKey(int element, int code, bool down, int state) noexcept {
    bool taken = false;
    for (const TextBox box : {TextBox::In_Memo, TextBox::Out_Memo, TextBox::Type_Edit}) {
        if (code == kBoxKey && element == Box(box))
            Guarded([&] { taken = DispatchKey(box, down, state); });
    }
    return taken;
}

bool WebWindow::DispatchKey(TextBox box, bool down, int state) {
    const std::string code = page::KeyCode();
    const KeyPosition position = PositionOfKeyCode(code);
    const auto slot = static_cast<std::size_t>(position);
    if (box == TextBox::Type_Edit) {
        if (code == "ShiftLeft" || code == "ShiftRight") shiftsDown_[code == "ShiftRight"] = down;
        if (down && code == "Unidentified") {
            if (!unplacedKeyDown_)
                unplacedKeyDown_ = shiftsDown_.any() ? state | page::kKeyShift : state;
            return false;
        }
        if (!down && !keysDown_[slot] && unplacedKeyDown_ && position != KeyPosition::None) {
            // The keyup of a key whose keydown the input method kept: it goes down now, with
            // the state of its keydown.
            // WebKitGTK may send more than one for a key (the input method hands a dead key's
            // letter back as a second keydown): they all belong to this key.
            const int pressed = *unplacedKeyDown_ & ~page::kKeyRepeat;
            unplacedKeyDown_.reset();
            form_->BoxKey(box, KeyEvent(position, KeyAction::Down, ModifiersOf(pressed)));
        }
        keysDown_[slot] = down;
    }
    const KeyAction action = !down                             ? KeyAction::Up
                             : (state & page::kKeyRepeat) != 0 ? KeyAction::Repeat
                                                               : KeyAction::Down;
    return form_->BoxKey(box, KeyEvent(position, action, ModifiersOf(state))) == KeyAnswer::Swallow;
}

void WebWindow::Dispatch(int element, int code, const page::Pointer &pointer) {
    if (code == kResized) {
        Layout();
        return;
    }
    const Control radioButtons[] = {Control::RadioButton1, Control::RadioButton2,
                                    Control::RadioButton3};
    void (TForm1::*const radioButtonClicks[])() = {
        &TForm1::RadioButton1Click, &TForm1::RadioButton2Click, &TForm1::RadioButton3Click};
    for (std::size_t button = 0; button < std::size(radioButtons); ++button) {
        if (code == kRadioChecked && element == ElementsOf(radioButtons[button]).named) {
            (form_.get()->*radioButtonClicks[button])();
            return;
        }
    }

    if (element == Box(TextBox::Type_Edit)) {
        if (code == kTypingLineLeft) {
            keysDown_.reset();
            unplacedKeyDown_.reset();
            shiftsDown_.reset();
            form_->BoxLeft(TextBox::Type_Edit);
        }
        if (code == kTypingLineInput) form_->BoxEdited(TextBox::Type_Edit);
        return;
    }
    if (element == ElementsOf(Control::In_Memo).named) {
        if (code == kInputChanged) form_->BoxEdited(TextBox::In_Memo);
        if (code == kInputRefused) throw Exception(InputRefusedMessage(pointer.detail));
        if (code == kClicked)
            form_->BoxPointer(TextBox::In_Memo, PointerOf(PointerAction::Click, pointer));
        return;
    }
    if (element == ElementsOf(Control::Splitter1).named) {
        if (code == kPressed && pointer.button == 0) {
            splitterDrag_.Begin(outputHeight_, pointer.pageY);
        } else if (code == kPointerMoved && splitterDrag_.Dragging()) {
            outputHeight_ = splitterDrag_.OutputHeight(pointer.pageY, clientHeight_, kDpi);
            Layout();
        } else if (code == kReleased) {
            splitterDrag_.End();
        }
        return;
    }
    const auto key = std::find(keys_.begin(), keys_.end(), element);
    if (key == keys_.end()) return;
    const auto index = static_cast<std::size_t>(key - keys_.begin());
    switch (code) {
    case kPressed:
        form_->KeyPointer(index, PointerOf(PointerAction::Press, pointer));
        break;
    case kPointerMoved:
        form_->KeyPointer(index, PointerOf(PointerAction::Move, pointer));
        break;
    case kPointerLeft:
        form_->KeyPointer(index, PointerOf(PointerAction::Leave, pointer));
        break;
    case kClicked:
        // A browser that reports another button's click too (WebKit) reports it here; the
        // click count goes on rising with each quick click.
        form_->KeyPointer(index, PointerOf(PointerAction::Click, pointer));
        break;
    default:
        break;
    }
}

void WebWindow::SetKeyChecked(std::size_t index, bool checked) {
    page::SetAttribute(ExistingKey(index), "aria-pressed", checked ? u"true" : u"false");
}

void WebWindow::SetKeyWaiting(std::size_t index, bool waiting) {
    page::SetAttribute(ExistingKey(index), "aria-busy", waiting ? u"true" : u"false");
}

void WebWindow::Layout() {
    const int viewportWidth = page::ViewportWidth();
    const bool wasNarrow = narrow_;
    narrow_ = IsNarrow(page::WindowWidth());
    if (narrow_ != wasNarrow) SetFace(client_, narrow_ ? NarrowWindowFace : WindowFace);
    if (narrow_) {
        // Below the least width (a phone held upright): the client area is as wide as the
        // browser's and as high as the controls need, and scrolls only up and down. It is
        // measured without the scroll bars that its last size brought, and where a scroll
        // bar comes with its height, the controls take the width that the bar leaves.
        page::Place(client_, 0, 0, 0, 0);
        const int height = page::ViewportHeight();
        Size client{page::ViewportWidth(), 0};
        client.height = std::max(height, NarrowLeastClientHeight(client.width));
        page::Place(client_, 0, 0, client.width, client.height);
        if (const int shown = page::ViewportWidth(); shown < client.width) {
            client = {shown, std::max(height, NarrowLeastClientHeight(shown))};
            page::Place(client_, 0, 0, client.width, client.height);
        }
        clientHeight_ = client.height;
        outputHeight_ = ClampOutputHeight(outputHeight_, client.height, kDpi);
        const NarrowArrangement arrangement = ArrangeNarrow(client, outputHeight_);
        for (const ControlDescription &control : WindowControls)
            PlaceElement(ElementsOf(control.control).placed, arrangement.controls[control.control]);
        narrowKeys_ = arrangement.keys;
        for (std::size_t index = 0; index < KeyCount; ++index)
            if (keys_[index] != 0) PlaceElement(keys_[index], narrowKeys_[index]);
        return;
    }
    if (wasNarrow) {
        for (std::size_t index = 0; index < KeyCount; ++index)
            if (keys_[index] != 0) PlaceElement(keys_[index], KeyPlaceOf(index));
    }
    const Size client{std::max(viewportWidth, leastWidth_),
                      std::max(page::ViewportHeight(), MinimumOuterSize.height)};
    page::Place(client_, 0, 0, client.width, client.height);
    clientHeight_ = client.height;
    outputHeight_ = ClampOutputHeight(outputHeight_, client.height, kDpi);
    const Arrangement arrangement = Arrange(client, outputHeight_, kDpi);
    for (const ControlDescription &control : WindowControls)
        PlaceElement(ElementsOf(control.control).placed, arrangement[control.control]);
}

void WebWindow::ShowError(std::exception_ptr error) {
    splitterDrag_.End();
    const std::optional<std::u16string> text = ExceptionBoxText(std::move(error));
    if (!text) return;
    page::SetTextContent(errorText_, *text);
    // The message is the one the engine's callers match on, in its own language, English,
    // whatever text it quotes.
    page::SetAttribute(errorText_, "lang", MessageLanguage);
    page::ShowModal(errorBox_);
}

void WebWindow::ReadText(TextBox box, std::u16string &text) const {
    page::ReadValue(Box(box), text);
}

void WebWindow::SetText(TextBox box, std::u16string_view text) {
    // A textarea holds line breaks its own way: compared in that form, a text it already
    // holds is no change.
    std::u16string held;
    if (box != TextBox::Type_Edit && HeldAsTextArea(text, held)) text = held;
    std::u16string current;
    page::ReadValue(Box(box), current);
    if (current == text) return;
    page::SetValue(Box(box), text);
    // A value set by the page raises no input event: the write runs the handler itself, and
    // a failure of it is shown here, the write having done its part.
    if (box == TextBox::In_Memo) Guarded([this] { form_->In_MemoChange(); });
    if (box == TextBox::Type_Edit) Guarded([this] { form_->Type_EditChange(); });
}

void WebWindow::SetVisible(Control control, bool visible) {
    page::SetHidden(ElementsOf(control).placed, !visible);
}

void WebWindow::Check(Control radioButton) {
    page::SetChecked(ElementsOf(radioButton).named);
}

void WebWindow::SetOuterWidth(int width) {
    // The page cannot resize the browser's window: the client area takes at least this
    // width, and the page scrolls where the browser's window is narrower.
    leastWidth_ = std::max(width, MinimumOuterSize.width);
    Layout();
}

void WebWindow::Repaint() {
    // The browser paints what changed once the handler returns.
}

void WebWindow::Focus(TextBox box) {
    page::Focus(Box(box));
}

void WebWindow::SetCaret(TextBox box, std::size_t position) {
    page::SetSelection(Box(box), position, position);
}

void WebWindow::SelectAll(TextBox box) {
    std::u16string text;
    page::ReadValue(Box(box), text);
    page::SetSelection(Box(box), 0, text.size());
}

void WebWindow::Copy(TextBox box) {
    page::Copy(Box(box));
}

void WebWindow::ReplaceOutput(std::size_t start, std::size_t end, std::u16string_view held) {
    page::ReplaceRange(Box(TextBox::Out_Memo), start, end, held);
}

void WebWindow::CreateKey(std::size_t index) {
    if (index >= keys_.size()) ThrowNoSuchKey();
    if (keys_[index] != 0) throw std::logic_error("a key exists already");
    const int key = NewElement(client_, "button");
    keys_[index] = key;
    page::SetAttribute(key, "id", u"Key" + Number(static_cast<int>(index)));
    page::SetAttribute(key, "type", u"button");
    // Keys never take the focus from the typing line: not by Tab, not by a press.
    page::SetAttribute(key, "tabindex", u"-1");
    if (const std::u16string_view name = KeyAccessibleName(index); !name.empty())
        page::SetAttribute(key, "aria-label", name);
    SetFace(key, KeyFace);
    SetKeyFace(index, KeyColor::ButtonFace);
    SetKeyCaptionColor(index, KeyColor::Blue);
    if (index == ShiftKey) page::SetTextContent(key, ShiftCaption);
    if (index == BackspaceKey) page::SetTextContent(key, BackspaceCaption);
    page::Listen(key, "mousedown", kPressed, page::kPreventDefault);
    page::Listen(key, "mousemove", kPointerMoved);
    page::Listen(key, "mouseleave", kPointerLeft);
    page::Listen(key, "click", kClicked);
    page::Listen(key, "contextmenu", kNoHandler, page::kPreventDefault);
    // A toggle key is a toggle button from the start, released until it is pressed.
    if (KeyIsToggle(index)) SetKeyChecked(index, false);
}

void WebWindow::PlaceKey(std::size_t index, Place place) {
    // Below the least width the keys stand where the narrow arrangement puts them.
    PlaceElement(ExistingKey(index), narrow_ ? narrowKeys_.at(index) : place);
}

void WebWindow::SetKeyCaption(std::size_t index, std::u16string_view caption) {
    // A letter key is named by its caption, which assistive technology reads from its text.
    page::SetTextContent(ExistingKey(index), caption);
}

void WebWindow::SetKeyFace(std::size_t index, KeyColor color) {
    page::SetStyle(ExistingKey(index), "background-color", ColorOf(color));
}

void WebWindow::SetKeyCaptionColor(std::size_t index, KeyColor color) {
    page::SetStyle(ExistingKey(index), "color", ColorOf(color));
}

void WebWindow::SetKeyDescription(std::size_t index, std::u16string_view description) {
    // Described by an element out of sight, as every engine reads it: no tooltip.
    const int key = ExistingKey(index);
    int &described = keyDescriptions_.at(index);
    if (described == 0) {
        described = NewElement(client_, "span");
        const std::u16string id = u"Key" + Number(static_cast<int>(index)) + u"Description";
        page::SetAttribute(described, "id", id);
        page::SetHidden(described, true);
        MarkLanguage(described, KeyAccessibleDescriptionLanguage(index));
        page::SetAttribute(key, "aria-describedby", id);
    }
    page::SetTextContent(described, description);
}

void WebWindow::Announce(std::u16string_view text) {
    page::SetTextContent(announcer_, text);
}

void WebWindow::DestroyKey(std::size_t index) {
    page::RemoveElement(ExistingKey(index));
    keys_[index] = 0;
    if (keyDescriptions_[index] != 0) page::RemoveElement(keyDescriptions_[index]);
    keyDescriptions_[index] = 0;
}
