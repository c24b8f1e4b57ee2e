#pragma once

#include "keyboard/key_rows.h"
#include "keyboard/keyboard_state.h"

#include <QMargins>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <string_view>

class KeyPanel;
class MemoWriter;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class Splitter;

// The main window. Its controls hold the texts; its handlers read whole control texts, call
// the conversions of the core and write whole control texts. Handlers are public members so
// that tests can run them directly and see what they throw.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t KeyCount = ::KeyCount;

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QPlainTextEdit *In_Memo = nullptr;
    QPlainTextEdit *Out_Memo = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *Type_Edit = nullptr;
    Splitter *Splitter1 = nullptr;
    QRadioButton *RadioButton3 = nullptr;

    void In_MemoClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void FormClose();
    void In_MemoChange();
    void Type_EditChange();
    void RadioButton3Click();

    // Creates the 29 keys on the window, each set up completely before the next, and labels
    // the letter keys with KeyRowLower. Expects every slot of Keys to be empty.
    void BuildKeys();
    // Gives letter key i the caption row[i], for i from 0 to 24; later units of the row are
    // ignored. A row shorter than 25 throws ERangeError at the first missing position, after
    // the keys before it have been relabelled. Example: RelabelKeys(KeyRowUpper) shows Τ on
    // key 18 and keeps "_", the arrows and "Tonos" on keys 25-28.
    void RelabelKeys(std::u16string_view row);

    // The keys' handlers. Each finds its key through the sender's Tag.
    void KeyClick(KeyPanel *sender);
    void KeyMouseDown(KeyPanel *sender);
    void KeyMouseMove(KeyPanel *sender);
    void KeyMouseLeave(KeyPanel *sender);

    // Destroys every on-screen key and empties its slot; a second run does nothing.
    void FreeKeys();

    // In_MemoChange decodes references instead of encoding Greek.
    bool DecodeMode = false;
    // The first left click into In_Memo has been handled.
    bool PlaceholderCleared = false;
    // What has been typed on the keys in this run, and the shift and tonos toggles.
    KeyboardState Keyboard;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AlignControls();
    void ApplyOuterConstraints();
    void CenterOnDesktop();
    // Gives the current mode's own text to In_Memo; the first click may take it away again.
    void SetModeText(std::u16string_view text);
    // Shows a whole result in Out_Memo, editing only what differs from the one before.
    void ShowOutput(std::u16string_view text);
    void ShowOutput();
    // The key in the slot named by the sender's Tag; ERangeError when there is none.
    KeyPanel *KeyFor(const KeyPanel *sender) const;

    std::array<KeyPanel *, KeyCount> Keys{};
    // What the chosen mode put into In_Memo; the first click clears the boxes only while the
    // user has not changed it, so typed or pasted text is never thrown away.
    std::u16string modeText_;
    MemoWriter *outWriter_ = nullptr;
    // The next result is built here; after it is shown, this holds the one before, whose
    // storage the next result reuses.
    std::u16string output_;
    // The input whose encoding Out_Memo shows, if it shows one: the next input is compared
    // with it, and the part of the result that an edit leaves alone is not compared again.
    QString encodedInput_;
    bool showsEncodedInput_ = false;
    int outMemoHeight_ = 89;
    std::optional<QMargins> constrainedFrame_;
    bool placed_ = false;
    bool pressedInMemo_ = false;
};

// The one main window of the process, set before any of its controls is built.
extern TForm1 *Form1;
