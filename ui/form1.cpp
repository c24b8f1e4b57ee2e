#include "ui/form1.h"

#include "convert/entities.h"
#include "convert/exceptions.h"
#include "keyboard/key_rows.h"
#include "ui/fonts.h"
#include "ui/guarded.h"
#include "ui/key_panel.h"
#include "ui/memo_writer.h"
#include "ui/splitter.h"
#include "ui/text_io.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>
#include <limits>

TForm1 *Form1 = nullptr;

namespace {

// Designed client area and outer minimum, in pixels at 96 dots per inch.
constexpr QSize kClientSize(404, 215);
constexpr QSize kMinimumOuterSize(420, 250);
// Margin around each of the three controls stacked from the bottom of the client area.
constexpr int kAlignMargin = 3;
constexpr int kSplitterHeight = 2;
constexpr int kSplitterMinSize = 50;
// Controls anchored left, top and right keep these gaps to the right edge.
constexpr QRect kGroupBoxRect(8, 10, 386, 55);
constexpr QRect kTypeEditRect(8, 71, 372, 21);
constexpr int kGroupBoxRightGap = 404 - 8 - 386;
constexpr int kTypeEditRightGap = 404 - 8 - 372;
// Typing mode widens the window, frame included, to make room for the keys.
constexpr int kTypingOuterWidth = 490;

// What HTML -> Greek mode shows in In_Memo until the first click; it decodes to "Η ζωή".
constexpr std::u16string_view kHtmlSample =
    u"Paste HTML code like: &#919; &#950;&#969;&#942;  here...";

QColor ButtonFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

void SetBackground(QWidget *widget, QPalette::ColorRole role, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QMargins FrameMargins(const QWidget *window) {
    const QWindow *handle = window->windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent) {
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setFont(TahomaFont());
    setAutoFillBackground(true);
    SetBackground(this, QPalette::Window, Qt::white);
    resize(kClientSize);

    Splitter1 = new Splitter(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setGeometry(3, 115, 398, kSplitterHeight);
    Splitter1->SetMinSize(kSplitterMinSize);
    SetBackground(Splitter1, QPalette::Button, ButtonFace());

    In_Memo = new QPlainTextEdit(this);
    In_Memo->setObjectName(QStringLiteral("In_Memo"));
    In_Memo->setGeometry(3, 3, 398, 106);
    In_Memo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    In_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    In_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    In_Memo->setVisible(false);

    Out_Memo = new QPlainTextEdit(this);
    Out_Memo->setObjectName(QStringLiteral("Out_Memo"));
    Out_Memo->setGeometry(3, 123, 398, outMemoHeight_);
    Out_Memo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Out_Memo->setReadOnly(true);
    Out_Memo->setUndoRedoEnabled(false);
    Out_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Out_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBackground(Out_Memo, QPalette::Base, ButtonFace());
    outWriter_ = new MemoWriter(Out_Memo);
    Splitter1->SetSizedControl(Out_Memo);

    GroupBox1 = new QGroupBox(QStringLiteral("Выберите вариант начала работы: "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(kGroupBoxRect);

    RadioButton1 = new QRadioButton(QStringLiteral("Copy -> Paste"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(10, 15, 97, 17);
    RadioButton1->setToolTip(QStringLiteral("Вставьте текст и получите HTML-код"));

    RadioButton2 = new QRadioButton(QStringLiteral("Typing"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(130, 15, 71, 17);
    RadioButton2->setToolTip(
        QStringLiteral("Печать на греческом для компьютеров, не поддерживающих язык"));

    RadioButton3 = new QRadioButton(QStringLiteral("HTML -> Greek"), GroupBox1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(240, 15, 105, 17);
    RadioButton3->setToolTip(
        QStringLiteral("Переводит кракозябры типа: &#919; &#950;&#969;&#942; в нормальный текст "));

    Type_Edit = new QLineEdit(this);
    Type_Edit->setObjectName(QStringLiteral("Type_Edit"));
    Type_Edit->setGeometry(kTypeEditRect);
    Type_Edit->setReadOnly(true);
    // A line edit cuts its text at 32767 units by default; the typed text is never cut.
    Type_Edit->setMaxLength(std::numeric_limits<int>::max());
    Type_Edit->setVisible(false);

    setTabOrder(In_Memo, Out_Memo);
    setTabOrder(Out_Memo, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, RadioButton3);
    setTabOrder(RadioButton3, Type_Edit);

    connect(RadioButton1, &QRadioButton::toggled, this, Guarded([this](bool checked) {
                if (checked) RadioButton1Click();
            }));
    connect(RadioButton2, &QRadioButton::toggled, this, Guarded([this](bool checked) {
                if (checked) RadioButton2Click();
            }));
    connect(RadioButton3, &QRadioButton::toggled, this, Guarded([this](bool checked) {
                if (checked) RadioButton3Click();
            }));
    connect(In_Memo, &QPlainTextEdit::textChanged, this, Guarded([this] { In_MemoChange(); }));
    connect(Type_Edit, &QLineEdit::textChanged, this, Guarded([this] { Type_EditChange(); }));
    connect(Splitter1, &Splitter::Moved, this, Guarded([this](int newSize) {
                outMemoHeight_ = newSize;
                AlignControls();
            }));
    In_Memo->viewport()->installEventFilter(this);

    // Qt paints every widget through a back buffer, so the window is double-buffered already.
    Keys.fill(nullptr);
    In_Memo->hide();
    In_Memo->moveCursor(QTextCursor::Start);
    ShowOutput(u"");
}

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::RadioButton1Click() {
    DecodeMode = false;
    RadioButton1->setChecked(true);
    GroupBox1->hide();
    Type_Edit->hide();
    In_Memo->show();
    SetModeText(u"");
    ShowOutput(u"");
    update();
    In_Memo->setFocus();
}

void TForm1::RadioButton2Click() {
    DecodeMode = false;
    {
        // Checking the button from here must not run this handler a second time.
        const QSignalBlocker ownClick(RadioButton2);
        RadioButton2->setChecked(true);
    }
    GroupBox1->hide();
    Type_Edit->show();
    const QMargins frame = FrameMargins(this);
    resize(kTypingOuterWidth - frame.left() - frame.right(), height());
    BuildKeys();
}

void TForm1::BuildKeys() {
    for (std::size_t index = 0; index < KeyCount; ++index) {
        auto *key = new KeyPanel(this);
        Keys[index] = key;
        key->setObjectName(QStringLiteral("Key%1").arg(index));
        key->setCursor(Qt::PointingHandCursor);
        key->setFont(KeyFont());
        key->SetColor(ButtonFace());
        key->SetFontColor(Qt::blue);
        key->resize(23, 22);
        key->show();
        key->Tag = index;
        connect(key, &KeyPanel::clicked, this, Guarded([this, key] { KeyClick(key); }));
        connect(key, &KeyPanel::mousePressed, this, Guarded([this, key] { KeyMouseDown(key); }));
        connect(key, &KeyPanel::mouseMoved, this, Guarded([this, key] { KeyMouseMove(key); }));
        connect(key, &KeyPanel::mouseLeft, this, Guarded([this, key] { KeyMouseLeave(key); }));
        const int column = static_cast<int>(index);
        key->move(10 + 30 * column, KeyTop);

        // The second row holds 12 letters and the space; shift spans both rows, and backspace
        // stands above tonos at the right.
        if (index >= 13 && index < LetterKeyCount) key->move(10 + 30 * (column - 13), KeyTop + 30);
        switch (index) {
        case SpaceKey:
            key->move(370, KeyTop + 30);
            key->SetCaption(QStringLiteral("_"));
            key->setAccessibleName(QStringLiteral("Space"));
            break;
        case ShiftKey:
            key->move(400, KeyTop);
            key->resize(key->width(), 52);
            key->setFont(KeySymbolFont());
            key->SetCaption(QString(QChar(0x21F3)));
            key->setAccessibleName(QStringLiteral("Shift"));
            break;
        case TonosKey:
            key->move(430, KeyTop + 30);
            key->resize(38, key->height());
            key->SetCaption(QStringLiteral("Tonos"));
            key->setAccessibleName(QStringLiteral("Tonos"));
            break;
        case BackspaceKey:
            key->move(430, KeyTop);
            key->resize(38, key->height());
            key->setFont(KeySymbolFont());
            key->SetCaption(QString(QChar(0x2190)));
            key->setAccessibleName(QStringLiteral("Backspace"));
            break;
        default:
            break;
        }
    }
    RelabelKeys(KeyRowLower);
    Type_Edit->setCursorPosition(0);
    Type_Edit->setFocus();
}

void TForm1::RelabelKeys(std::u16string_view row) {
    for (std::size_t index = 0; index < LetterKeyCount; ++index) {
        const QString caption = ToQString(KeyCaptionAt(row, index));
        KeyPanel *key = Keys[index];
        if (key == nullptr) continue;
        key->SetCaption(caption);
        // A screen reader names a letter key by the letter it types.
        key->setAccessibleName(caption);
    }
}

void TForm1::KeyClick(KeyPanel *sender) {
    KeyPanel *key = KeyFor(sender);
    const std::size_t index = key->Tag;
    if (const auto row = Keyboard.PressKey(index, ToU16(key->Caption()))) RelabelKeys(*row);
    const std::u16string &typed = Keyboard.TypedText;
    const int end = static_cast<int>(typed.size());
    if (index == BackspaceKey) {
        SetTextIfChanged(Type_Edit, typed);
        Type_Edit->setCursorPosition(end);
    }
    SetTextIfChanged(Type_Edit, typed);
    Type_Edit->setFocus();
    Type_Edit->setCursorPosition(end);
}

void TForm1::KeyMouseDown(KeyPanel *sender) {
    KeyFor(sender)->SetFontColor(Qt::red);
}

void TForm1::KeyMouseMove(KeyPanel *sender) {
    KeyPanel *key = KeyFor(sender);
    key->SetColor(Qt::blue);
    key->SetFontColor(ButtonFace());
    update();
}

void TForm1::KeyMouseLeave(KeyPanel *sender) {
    KeyPanel *key = KeyFor(sender);
    key->SetColor(ButtonFace());
    key->SetFontColor(Qt::blue);
    update();
}

KeyPanel *TForm1::KeyFor(const KeyPanel *sender) const {
    if (sender == nullptr || sender->Tag >= KeyCount || Keys[sender->Tag] == nullptr)
        throw ERangeError(u"Range check error");
    return Keys[sender->Tag];
}

void TForm1::In_MemoClick() {
    if (PlaceholderCleared) return;
    if (ReadText(In_Memo) == modeText_) {
        SetTextIfChanged(In_Memo, u"");
        ShowOutput(u"");
        update();
    }
    PlaceholderCleared = true;
}

void TForm1::In_MemoChange() {
    // The whole output is recomputed from the whole input on every change; the input is read
    // once and converted where it lies.
    const QString input = MemoText(In_Memo);
    const std::u16string_view text = View(input);
    if (!PlaceholderCleared && text.empty()) return;
    if (DecodeMode) {
        // Without a result the previous output stays; a bad number throws before any write.
        if (DecodeEntities(text, output_)) ShowOutput();
        return;
    }
    EncodeEntities(text, output_);
    std::size_t samePrefix = 0;
    std::size_t sameSuffix = 0;
    if (showsEncodedInput_) {
        // The result of the unedited start and end of the input is unchanged. Only the shorter
        // of the two is measured: the rest of the result's length is the other's.
        const DifferingSpan edit = FindDifferingSpan(View(encodedInput_), text);
        const std::size_t edited = EncodedLength(text.substr(edit.start, edit.newEnd - edit.start));
        if (edit.start <= text.size() - edit.newEnd) {
            samePrefix = EncodedLength(text.substr(0, edit.start));
            sameSuffix = output_.size() - samePrefix - edited;
        } else {
            sameSuffix = EncodedLength(text.substr(edit.newEnd));
            samePrefix = output_.size() - sameSuffix - edited;
        }
    }
    showsEncodedInput_ = false;
    outWriter_->Show(output_, samePrefix, sameSuffix);
    encodedInput_ = input;
    showsEncodedInput_ = true;
}

void TForm1::Type_EditChange() {
    const QString typed = Type_Edit->text();
    EncodeEntities(View(typed), output_);
    ShowOutput();
}

void TForm1::ShowOutput(std::u16string_view text) {
    output_.assign(text);
    ShowOutput();
}

void TForm1::ShowOutput() {
    showsEncodedInput_ = false;
    encodedInput_ = QString();
    outWriter_->Show(output_);
}

void TForm1::RadioButton3Click() {
    DecodeMode = true;
    // Writing the sample decodes it into Out_Memo at once; emptying Out_Memo below drops that.
    SetModeText(kHtmlSample);
    {
        // Checking the button from here must not run this handler a second time.
        const QSignalBlocker ownClick(RadioButton3);
        RadioButton3->setChecked(true);
    }
    GroupBox1->hide();
    Type_Edit->hide();
    In_Memo->show();
    ShowOutput(u"");
    PlaceholderCleared = false;
    update();
    // With the sample selected, the user's first paste or keystroke replaces it.
    In_Memo->setFocus();
    In_Memo->selectAll();
}

void TForm1::FormClose() {
    FreeKeys();
}

void TForm1::FreeKeys() {
    for (KeyPanel *&key : Keys) {
        delete key;
        key = nullptr;
    }
}

void TForm1::SetModeText(std::u16string_view text) {
    modeText_ = text;
    SetTextIfChanged(In_Memo, text);
}

void TForm1::closeEvent(QCloseEvent *event) {
    Guarded([this] { FormClose(); })();
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    AlignControls();
    ApplyOuterConstraints();
}

void TForm1::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    // The window manager tells the frame's size only once the window is on screen.
    ApplyOuterConstraints();
}

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    ApplyOuterConstraints();
    if (!placed_) {
        placed_ = true;
        CenterOnDesktop();
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    // A click is a left press and release inside the box, as the platform reports it.
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (watched == In_Memo->viewport() && (press || release)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && press) {
            pressedInMemo_ = true;
        } else if (mouse->button() == Qt::LeftButton && pressedInMemo_) {
            pressedInMemo_ = false;
            if (In_Memo->viewport()->rect().contains(mouse->position().toPoint()))
                Guarded([this] { In_MemoClick(); })();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::AlignControls() {
    // Out_Memo, the splitter and In_Memo stack up from the bottom, each inside its margins;
    // Out_Memo keeps its height and In_Memo takes what is left, whether shown or not.
    const int innerWidth = width() - 2 * kAlignMargin;
    outMemoHeight_ = Splitter1->ClampSize(outMemoHeight_, height());
    int bottom = height();
    Out_Memo->setGeometry(kAlignMargin, bottom - kAlignMargin - outMemoHeight_, innerWidth,
                          outMemoHeight_);
    bottom -= outMemoHeight_ + 2 * kAlignMargin;
    Splitter1->setGeometry(kAlignMargin, bottom - kAlignMargin - kSplitterHeight, innerWidth,
                           kSplitterHeight);
    bottom -= kSplitterHeight + 2 * kAlignMargin;
    In_Memo->setGeometry(kAlignMargin, kAlignMargin, innerWidth,
                         std::max(0, bottom - 2 * kAlignMargin));

    GroupBox1->resize(std::max(0, width() - kGroupBoxRect.left() - kGroupBoxRightGap),
                      kGroupBoxRect.height());
    Type_Edit->resize(std::max(0, width() - kTypeEditRect.left() - kTypeEditRightGap),
                      kTypeEditRect.height());
}

void TForm1::ApplyOuterConstraints() {
    // Only a change of the frame moves the limit, so a size set later by code stands.
    const QMargins frame = FrameMargins(this);
    if (constrainedFrame_ == frame) return;
    constrainedFrame_ = frame;
    const QSize minimum(kMinimumOuterSize.width() - frame.left() - frame.right(),
                        kMinimumOuterSize.height() - frame.top() - frame.bottom());
    setMinimumSize(minimum);
}

void TForm1::CenterOnDesktop() {
    // The whole desktop, all screens together, not just the screen that holds the window.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect desktop = screen->virtualGeometry();
    const QMargins frame = FrameMargins(this);
    const QSize outer = size().grownBy(frame);
    move(std::max(desktop.left(), desktop.left() + (desktop.width() - outer.width()) / 2),
         std::max(desktop.top(), desktop.top() + (desktop.height() - outer.height()) / 2));
}
