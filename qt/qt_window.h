#pragma once

#include "form/controls.h"
#include "form/window_input.h"
#include "keyboard/key_rows.h"
#include "qt/key_reader.h"

#include <QMargins>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class KeyPanel;
class OutputView;
class QKeyEvent;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class Splitter;
class TForm1;

// The main window on Qt: it builds the layout, realises the form's Controls with its widgets
// and turns every widget event into a call of the form's handler, through the one guard. It
// decides nothing itself; the form (Form()) does.
class QtWindow : public QWidget, private Controls {
    Q_OBJECT

public:
    explicit QtWindow(QWidget *parent = nullptr);
    ~QtWindow() override;

    // The form whose handlers this window runs, also reachable as Form1.
    TForm1 &Form() const { return *form_; }
    // The on-screen key with this index, or null while it does not exist.
    KeyPanel *Key(std::size_t index) const;

    QPlainTextEdit *In_Memo = nullptr;
    OutputView *Out_Memo = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *Type_Edit = nullptr;
    Splitter *Splitter1 = nullptr;
    QRadioButton *RadioButton3 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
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

    // Writes the typing line, a change at its end as an insertion or a removal there.
    void SetTypingLine(std::u16string_view text);
    // A key pressed or released in a box, through the form: whether the box must not see it.
    bool BoxKey(TextBox box, QKeyEvent *key);
    QWidget *WidgetOf(Control control) const;
    KeyPanel &ExistingKey(std::size_t index) const;
    void AlignControls();
    void ApplyOuterConstraints();
    void CenterOnDesktop();

    std::array<KeyPanel *, KeyCount> keys_{};
    std::unique_ptr<TForm1> form_;
    int outMemoHeight_ = 0;
    std::optional<QMargins> constrainedFrame_;
    bool placed_ = false;
    // Where the last centring put the client area, and the outer width code asked for last
    // (0 for the designed one).
    std::optional<QPoint> centredClientAt_;
    int outerWidth_ = 0;
    bool pressedInMemo_ = false;
    // What tells a screen reader of the typing line's dead keys, made when first needed.
    QWidget *announcer_ = nullptr;
    KeyReader keyReader_;
};
