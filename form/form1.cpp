#include "form/form1.h"

#include "convert/entities.h"
#include "convert/exceptions.h"
#include "keyboard/key_rows.h"

TForm1 *Form1 = nullptr;

namespace {

// What HTML -> Greek mode shows in In_Memo until the first click; it decodes to "Η ζωή".
constexpr std::u16string_view kHtmlSample =
    u"Paste HTML code like: &#919; &#950;&#969;&#942;  here...";

// Typing mode widens the window, frame included, to make room for the keys.
constexpr int kTypingOuterWidth = 490;

constexpr int kKeyWidth = 23;
constexpr int kKeyHeight = 22;
constexpr int kKeyPitch = 30;
constexpr int kKeyLeft = 10;
// The first row holds 13 letters; the second the other 12 and the space.
constexpr std::size_t kFirstRowKeys = 13;

// Where key `index` stands. The second row holds 12 letters and the space; shift spans both
// rows, and backspace stands above tonos at the right.
KeyPlace PlaceOfKey(std::size_t index) {
    const int column = static_cast<int>(index);
    switch (index) {
    case SpaceKey: return {370, KeyTop + kKeyPitch, kKeyWidth, kKeyHeight};
    case ShiftKey: return {400, KeyTop, kKeyWidth, 52};
    case TonosKey: return {430, KeyTop + kKeyPitch, 38, kKeyHeight};
    case BackspaceKey: return {430, KeyTop, 38, kKeyHeight};
    default: break;
    }
    if (index < kFirstRowKeys) return {kKeyLeft + kKeyPitch * column, KeyTop, kKeyWidth, kKeyHeight};
    return {kKeyLeft + kKeyPitch * (column - static_cast<int>(kFirstRowKeys)), KeyTop + kKeyPitch,
            kKeyWidth, kKeyHeight};
}

} // namespace

TForm1::TForm1(Controls &controls)
    : controls_(controls), output_(controls) {
    Form1 = this;
    controls_.SetVisible(Control::In_Memo, false);
    controls_.SetCaret(TextBox::In_Memo, 0);
    result_.clear();
    output_.Show(result_);
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::RadioButton1Click() {
    DecodeMode = false;
    controls_.Check(Control::RadioButton1);
    controls_.SetVisible(Control::GroupBox1, false);
    controls_.SetVisible(Control::Type_Edit, false);
    controls_.SetVisible(Control::In_Memo, true);
    SetModeText(u"");
    result_.clear();
    output_.Show(result_);
    encodedInputShown_ = false;
    controls_.Repaint();
    controls_.Focus(TextBox::In_Memo);
}

void TForm1::RadioButton2Click() {
    DecodeMode = false;
    controls_.Check(Control::RadioButton2);
    controls_.SetVisible(Control::GroupBox1, false);
    controls_.SetVisible(Control::Type_Edit, true);
    controls_.SetOuterWidth(kTypingOuterWidth);
    BuildKeys();
}

void TForm1::RadioButton3Click() {
    DecodeMode = true;
    // Writing the sample decodes it into Out_Memo at once; emptying Out_Memo below drops that.
    SetModeText(kHtmlSample);
    controls_.Check(Control::RadioButton3);
    controls_.SetVisible(Control::GroupBox1, false);
    controls_.SetVisible(Control::Type_Edit, false);
    controls_.SetVisible(Control::In_Memo, true);
    result_.clear();
    output_.Show(result_);
    encodedInputShown_ = false;
    PlaceholderCleared = false;
    controls_.Repaint();
    // With the sample selected, the user's first paste or keystroke replaces it.
    controls_.Focus(TextBox::In_Memo);
    controls_.SelectAll(TextBox::In_Memo);
}

void TForm1::In_MemoClick() {
    if (PlaceholderCleared) return;
    controls_.ReadText(TextBox::In_Memo, input_);
    // Only text of the user's own is kept; what the mode put there, or nothing, goes, and so
    // does whatever Out_Memo still shows.
    if (input_.empty() || input_ == modeText_) {
        controls_.SetText(TextBox::In_Memo, u"");
        result_.clear();
        output_.Show(result_);
        encodedInputShown_ = false;
        controls_.Repaint();
    }
    PlaceholderCleared = true;
}

void TForm1::In_MemoChange() {
    controls_.ReadText(TextBox::In_Memo, input_);
    if (!PlaceholderCleared && input_.empty()) return;
    if (DecodeMode) {
        // Without a result the previous output stays; a bad number throws before any write.
        if (!DecodeEntities(input_, result_)) return;
        encodedInputShown_ = false;
        output_.Show(result_);
        return;
    }
    EncodeEntities(input_, result_);
    // Each unit is encoded on its own, so the result of the input's unedited start and end
    // is unchanged: only the shorter of the two is measured, the other follows from the
    // lengths.
    std::size_t samePrefix = 0;
    std::size_t sameSuffix = 0;
    if (encodedInputShown_) {
        const DifferingSpan edit = FindDifferingSpan(encodedInput_, input_);
        const std::u16string_view text = input_;
        const std::size_t edited = EncodedLength(text.substr(edit.start, edit.newEnd - edit.start));
        if (edit.start <= text.size() - edit.newEnd) {
            samePrefix = EncodedLength(text.substr(0, edit.start));
            sameSuffix = result_.size() - samePrefix - edited;
        } else {
            sameSuffix = EncodedLength(text.substr(edit.newEnd));
            samePrefix = result_.size() - sameSuffix - edited;
        }
    }
    // The encoder changes nothing but Greek letters, so Out_Memo holds the result unit for
    // unit exactly when it would hold the input so; without counts to narrow the check, the
    // input is the shorter text to check.
    const bool asGiven = !encodedInputShown_ && !controls_.OutputHeldAs(input_, inputHeld_);
    encodedInputShown_ = false;
    output_.Show(result_, samePrefix, sameSuffix, asGiven);
    encodedInput_.swap(input_);
    encodedInputShown_ = true;
}

void TForm1::Type_EditChange() {
    controls_.ReadText(TextBox::Type_Edit, input_);
    EncodeEntities(input_, result_);
    encodedInputShown_ = false;
    output_.Show(result_);
}

void TForm1::BuildKeys() {
    for (std::size_t index = 0; index < KeyCount; ++index) {
        controls_.CreateKey(index);
        keys_[index].exists = true;
        keys_[index].caption.clear();
        controls_.PlaceKey(index, PlaceOfKey(index));
        if (index == SpaceKey) SetKeyCaption(index, u"_");
        if (index == TonosKey) SetKeyCaption(index, u"Tonos");
    }
    RelabelKeys(KeyRowLower);
    controls_.SetCaret(TextBox::Type_Edit, 0);
    controls_.Focus(TextBox::Type_Edit);
}

void TForm1::RelabelKeys(std::u16string_view row) {
    for (std::size_t index = 0; index < LetterKeyCount; ++index) {
        const std::u16string caption = KeyCaptionAt(row, index);
        if (!keys_[index].exists) continue;
        SetKeyCaption(index, caption);
    }
}

void TForm1::KeyClick(std::size_t tag) {
    const Key &key = KeyFor(tag);
    if (const auto row = Keyboard.PressKey(tag, key.caption)) RelabelKeys(*row);
    const std::u16string &typed = Keyboard.TypedText;
    if (tag == BackspaceKey) {
        controls_.SetText(TextBox::Type_Edit, typed);
        controls_.SetCaret(TextBox::Type_Edit, typed.size());
    }
    controls_.SetText(TextBox::Type_Edit, typed);
    controls_.Focus(TextBox::Type_Edit);
    controls_.SetCaret(TextBox::Type_Edit, typed.size());
}

void TForm1::KeyMouseDown(std::size_t tag) {
    KeyFor(tag);
    controls_.SetKeyCaptionColor(tag, KeyColor::Red);
}

void TForm1::KeyMouseMove(std::size_t tag) {
    KeyFor(tag);
    controls_.SetKeyFace(tag, KeyColor::Blue);
    controls_.SetKeyCaptionColor(tag, KeyColor::ButtonFace);
    controls_.Repaint();
}

void TForm1::KeyMouseLeave(std::size_t tag) {
    KeyFor(tag);
    controls_.SetKeyFace(tag, KeyColor::ButtonFace);
    controls_.SetKeyCaptionColor(tag, KeyColor::Blue);
    controls_.Repaint();
}

void TForm1::FormClose() {
    FreeKeys();
}

void TForm1::FreeKeys() {
    for (std::size_t index = 0; index < KeyCount; ++index) {
        if (!keys_[index].exists) continue;
        controls_.DestroyKey(index);
        keys_[index] = Key{};
    }
}

bool TForm1::HasKey(std::size_t index) const {
    return index < KeyCount && keys_[index].exists;
}

const std::u16string &TForm1::KeyCaption(std::size_t index) const {
    static const std::u16string none;
    return HasKey(index) ? keys_[index].caption : none;
}

TForm1::Key &TForm1::KeyFor(std::size_t tag) {
    if (!HasKey(tag)) throw ERangeError(u"Range check error");
    return keys_[tag];
}

void TForm1::SetKeyCaption(std::size_t index, std::u16string_view caption) {
    keys_[index].caption = caption;
    controls_.SetKeyCaption(index, caption);
}

void TForm1::SetModeText(std::u16string_view text) {
    modeText_ = text;
    controls_.SetText(TextBox::In_Memo, text);
}
