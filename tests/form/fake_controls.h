#pragma once

#include "form/controls.h"
#include "form/form1.h"
#include "form/line_breaks.h"

#include <array>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A window without a toolkit: it keeps what each control would show and runs the form's
// change handlers as a window must, inside the write and only when the text changes.
// Out_Memo is a box of one of the toolkits' kinds. As a Win32 edit control does, the Win32 box
// takes every text it is given up to its first U+0000, so a writer that hands it one loses
// what follows.
class FakeControls : public Controls {
public:
    struct Key {
        bool exists = false;
        Place place;
        std::u16string caption;
        KeyColor face = KeyColor::ButtonFace;
        KeyColor captionColor = KeyColor::Blue;
        bool checked = false;
        bool waiting = false;
        std::u16string description;
        int descriptionChanges = 0;
    };

    explicit FakeControls(BoxKind box = BoxKind::QtDocument)
        : box_(box) {}

    // The kind of box Out_Memo is, for the form to be made with.
    BoxKind OutputBox() const { return box_; }

    // The form whose handlers the boxes' changes run; set once the form exists.
    TForm1 *form = nullptr;

    std::map<TextBox, std::u16string> texts;
    std::map<Control, bool> visible{{Control::GroupBox1, true},    {Control::RadioButton1, true},
                                    {Control::RadioButton2, true}, {Control::RadioButton3, true},
                                    {Control::In_Memo, false},     {Control::Out_Memo, true},
                                    {Control::Type_Edit, false}};
    Control checked = Control::GroupBox1; // none yet
    int outerWidth = 420;
    int repaints = 0;
    TextBox focus = TextBox::Out_Memo;
    std::map<TextBox, std::size_t> caret;
    bool allSelected = false;
    TextBox selected = TextBox::Out_Memo;
    int copies = 0;
    std::u16string clipboard;
    std::map<TextBox, int> changes;
    int outputReplaces = 0;
    int wholeOutputReplaces = 0;
    // The span and text of the last request that changed Out_Memo.
    std::size_t replacedStart = 0;
    std::size_t replacedEnd = 0;
    std::u16string replacedWith;
    std::array<Key, KeyCount> keys{};
    // What the form told a screen reader, in order.
    std::vector<std::u16string> announced;

    // The user changes a box's text, as typing or pasting would.
    void UserTypes(TextBox box, std::u16string_view text) { SetText(box, text); }

    void ReadText(TextBox box, std::u16string &text) const override {
        const auto found = texts.find(box);
        text = found == texts.end() ? std::u16string() : found->second;
    }
    // The whole text of a box, as the form reads it.
    std::u16string Text(TextBox box) const {
        std::u16string text;
        ReadText(box, text);
        return text;
    }

    void SetText(TextBox box, std::u16string_view text) override {
        std::u16string &held = texts[box];
        if (held == text) return;
        held = text;
        ++changes[box];
        caret[box] = 0;
        allSelected = false;
        if (form == nullptr) return;
        form->BoxChanged(box);
    }

    void SetVisible(Control control, bool shown) override { visible[control] = shown; }
    void Check(Control radioButton) override { checked = radioButton; }
    void SetOuterWidth(int width) override { outerWidth = width; }
    void Repaint() override { ++repaints; }
    void Focus(TextBox box) override { focus = box; }
    void SetCaret(TextBox box, std::size_t position) override {
        caret[box] = position;
        allSelected = false;
    }
    void SelectAll(TextBox box) override {
        caret[box] = texts[box].size();
        allSelected = true;
        selected = box;
    }
    // What Copy put on the clipboard: the box's whole text when all of it is selected.
    void Copy(TextBox box) override {
        ++copies;
        if (allSelected && selected == box) clipboard = texts[box];
    }

    void ReplaceOutput(std::size_t start, std::size_t end, std::u16string_view held) override {
        std::u16string &text = texts[TextBox::Out_Memo];
        if (start > end || end > text.size()) throw std::out_of_range("span outside Out_Memo");
        if (start != end || !held.empty()) {
            ++outputReplaces;
            if (start == 0 && end == text.size()) ++wholeOutputReplaces;
            ++changes[TextBox::Out_Memo];
            replacedStart = start;
            replacedEnd = end;
            replacedWith = held;
        }
        if (box_ == BoxKind::Win32Edit) held = held.substr(0, held.find(u'\0'));
        text.replace(start, end - start, held);
        caret[TextBox::Out_Memo] = 0;
    }

    void CreateKey(std::size_t index) override {
        if (keys.at(index).exists) throw std::logic_error("key created twice");
        keys[index] = Key{};
        keys[index].exists = true;
    }
    void PlaceKey(std::size_t index, Place place) override { Existing(index).place = place; }
    void SetKeyCaption(std::size_t index, std::u16string_view caption) override {
        Existing(index).caption = caption;
    }
    void SetKeyFace(std::size_t index, KeyColor color) override { Existing(index).face = color; }
    void SetKeyCaptionColor(std::size_t index, KeyColor color) override {
        Existing(index).captionColor = color;
    }
    void SetKeyChecked(std::size_t index, bool checked) override {
        Existing(index).checked = checked;
    }
    void SetKeyWaiting(std::size_t index, bool waiting) override {
        Existing(index).waiting = waiting;
    }
    void SetKeyDescription(std::size_t index, std::u16string_view description) override {
        Key &key = Existing(index);
        key.description = description;
        ++key.descriptionChanges;
    }
    void Announce(std::u16string_view text) override { announced.emplace_back(text); }
    void DestroyKey(std::size_t index) override {
        Existing(index);
        keys[index] = Key{};
    }

    std::size_t KeyTotal() const {
        std::size_t total = 0;
        for (const Key &key : keys)
            total += key.exists ? 1 : 0;
        return total;
    }

private:
    Key &Existing(std::size_t index) {
        if (index >= keys.size() || !keys[index].exists) ThrowNoSuchKey();
        return keys[index];
    }

    BoxKind box_;
};
