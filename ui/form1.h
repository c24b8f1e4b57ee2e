#pragma once

#include <QMargins>
#include <QWidget>

#include <array>
#include <optional>
#include <string>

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
    static constexpr std::size_t KeyCount = 29;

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
    void FormClose();
    void In_MemoChange();
    void Type_EditChange();

    // Destroys every on-screen key and empties its slot; a second run does nothing.
    void FreeKeys();

    // In_MemoChange decodes references instead of encoding Greek.
    bool DecodeMode = false;
    // The first left click into In_Memo has been handled.
    bool PlaceholderCleared = false;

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

    std::array<QWidget *, KeyCount> Keys{};
    // What the chosen mode put into In_Memo; the first click clears the boxes only while the
    // user has not changed it, so typed or pasted text is never thrown away.
    std::u16string modeText_;
    int outMemoHeight_ = 89;
    std::optional<QMargins> constrainedFrame_;
    bool placed_ = false;
    bool pressedInMemo_ = false;
};

// The one main window of the process, set before any of its controls is built.
extern TForm1 *Form1;
