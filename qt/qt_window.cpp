#include "qt/qt_window.h"

#include "form/form1.h"
#include "form/window_description.h"
#include "qt/focus_frame.h"
#include "qt/fonts.h"
#include "qt/group_box.h"
#include "qt/guarded.h"
#include "qt/input_box.h"
#include "qt/key_panel.h"
#include "qt/key_reader.h"
#include "qt/output_view.h"
#include "qt/splitter.h"
#include "qt/text_io.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

QSize ToQSize(Size size) {
    return {size.width, size.height};
}

QRect ToQRect(const Place &place) {
    return {place.left, place.top, place.width, place.height};
}

// Names and places a control of the layout as the window's description has it: the object
// name that tests and debuggers use, where it stands, whether it shows at start, and what
// a screen reader reads for it.
template <class Widget> Widget *Described(Widget *widget, Control control) {
    const ControlDescription &description = DescriptionOf(control);
    widget->setObjectName(QString::fromLatin1(description.name.data(),
                                              static_cast<qsizetype>(description.name.size())));
    widget->setGeometry(ToQRect(description.place));
    widget->setVisible(description.shownAtStart);
    if (!HintOf(control).empty()) widget->setToolTip(ToQString(HintOf(control)));
    widget->setAccessibleName(ToQString(AccessibleNameOf(control)));
    widget->setAccessibleDescription(ToQString(AccessibleDescriptionOf(control)));
    return widget;
}

QColor ButtonFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

QColor ColorOf(KeyColor color) {
    switch (color) {
    case KeyColor::Blue:
        return Qt::blue;
    case KeyColor::Red:
        return Qt::red;
    case KeyColor::ButtonFace:
        break;
    }
    return KeyFaceColor();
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

// The typing line. The keyboard types into it, so assistive technology finds it editable and
// not read-only; yet only the program writes it. The system puts no text in it: no key but
// those that move the caret, select and copy reaches the line edit (the form types the
// others), no paste, cut, drop, middle-click or undo, a context menu of a read-only line
// only, and it is closed to input methods, so that the system's composition (a dead key and
// its letter, an input method's text) never writes into it past the keyboard; a dead key
// reaches the window as a plain key press.
class TypingLine : public QLineEdit {
public:
    explicit TypingLine(QWidget *parent)
        : QLineEdit(parent) {
        setAcceptDrops(false);
        setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return false;
        return QLineEdit::inputMethodQuery(query);
    }

protected:
    void keyPressEvent(QKeyEvent *key) override {
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            MovesOrSelects(key->key())) {
            QLineEdit::keyPressEvent(key);
            return;
        }
        key->ignore();
    }
    void inputMethodEvent(QInputMethodEvent *event) override { event->ignore(); }
    void mousePressEvent(QMouseEvent *mouse) override {
        // The middle button pastes the X selection into an editable line.
        if (mouse->button() == Qt::MiddleButton) return;
        QLineEdit::mousePressEvent(mouse);
    }
    void mouseReleaseEvent(QMouseEvent *mouse) override {
        if (mouse->button() == Qt::MiddleButton) return;
        QLineEdit::mouseReleaseEvent(mouse);
    }
    void contextMenuEvent(QContextMenuEvent *event) override {
        // The menu of a read-only line: Copy and Select All.
        setReadOnly(true);
        const std::unique_ptr<QMenu> menu(createStandardContextMenu());
        setReadOnly(false);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        menu->exec(event->globalPos());
    }

private:
    static bool MovesOrSelects(int key) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            return false;
        }
    }
};

// What a screen reader is told of the typing line's dead keys: a notification, out of sight,
// named by the words, which Orca speaks each time it is shown. (Qt reports a change of a
// description or a name with the object in place of the new text, which Orca cannot speak.)
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget *parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("Announcer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        hide();
    }

    void Tell(const QString &text) {
        hide();
        if (text.isEmpty()) return;
        setAccessibleName(text);
        show();
    }
};

// The main window is a frame to assistive technology, named by its title, as a main window is;
// a plain top-level widget would be a nameless filler. The announcer is a notification.
QAccessibleInterface *MakeWindowAccessible(const QString &, QObject *object) {
    if (qobject_cast<QtWindow *>(object) != nullptr)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (object->objectName() == QStringLiteral("Announcer") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

PointerEvent Pointer(PointerAction action, bool leftButton = true) {
    return {.action = action, .leftButton = leftButton};
}

int ToInt(std::size_t position) {
    return static_cast<int>(std::min<std::size_t>(position, std::numeric_limits<int>::max()));
}

} // namespace

QtWindow::QtWindow(QWidget *parent)
    : QWidget(parent) {
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(&MakeWindowAccessible), true);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(WindowCaption));
    setFont(TahomaFont());
    setAutoFillBackground(true);
    // The background is white whatever the desktop's palette, so the text drawn straight on
    // it (the group's title, the radio buttons' captions) is black; the boxes keep the
    // palette's own pairs of background and text.
    SetBackground(this, QPalette::Window, Qt::white);
    SetBackground(this, QPalette::WindowText, Qt::black);
    resize(ToQSize(DesignedClientSize));

    Splitter1 = Described(new Splitter(this), Control::Splitter1);
    SetBackground(Splitter1, QPalette::Button, ButtonFace());

    In_Memo = Described(new InputBox(this), Control::In_Memo);
    In_Memo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    In_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    In_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves to the next control, as in every box of the window.
    In_Memo->setTabChangesFocus(true);

    // Read-only, laying out only the part of the result it shows; the keyboard moves through the
    // result and selects in it, as the mouse does, and Tab moves on.
    Out_Memo = Described(new OutputView(this), Control::Out_Memo);
    Out_Memo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Out_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Out_Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBackground(Out_Memo, QPalette::Base, ButtonFace());
    Splitter1->SetSizedControl(Out_Memo);
    outMemoHeight_ = Out_Memo->height();

    GroupBox1 =
        Described(new GroupBox(ToQString(CaptionOf(Control::GroupBox1)), this), Control::GroupBox1);
    RadioButton1 =
        Described(new QRadioButton(ToQString(CaptionOf(Control::RadioButton1)), GroupBox1),
                  Control::RadioButton1);
    RadioButton2 =
        Described(new QRadioButton(ToQString(CaptionOf(Control::RadioButton2)), GroupBox1),
                  Control::RadioButton2);
    RadioButton3 =
        Described(new QRadioButton(ToQString(CaptionOf(Control::RadioButton3)), GroupBox1),
                  Control::RadioButton3);

    Type_Edit = Described(new TypingLine(this), Control::Type_Edit);
    // A line edit cuts its text at 32767 units by default; the typed text is never cut.
    Type_Edit->setMaxLength(std::numeric_limits<int>::max());

    for (std::size_t index = 1; index < TabOrder.size(); ++index)
        setTabOrder(WidgetOf(TabOrder[index - 1]), WidgetOf(TabOrder[index]));
    new FocusFrame(this, {In_Memo, Out_Memo, Type_Edit});

    // Qt paints every widget through a back buffer, so the window is double-buffered already.
    // Out_Memo is given its text as In_Memo's document holds a text, so that both boxes agree.
    form_ = std::make_unique<TForm1>(static_cast<Controls &>(*this), BoxKind::QtDocument);

    connect(RadioButton1, &QRadioButton::toggled, this, Guarded([this](bool checked) {
                if (checked) form_->RadioButton1Click();
            }));
    connect(RadioButton2, &QRadioButton::toggled, this, Guarded([this](bool checked) {
                if (checked) form_->RadioButton2Click();
            }));
    connect(RadioButton3, &QRadioButton::toggled, this, Guarded([this](bool checked) {
                if (checked) form_->RadioButton3Click();
            }));
    connect(In_Memo, &QPlainTextEdit::textChanged, this,
            Guarded([this] { form_->BoxChanged(TextBox::In_Memo); }));
    connect(Type_Edit, &QLineEdit::textChanged, this,
            Guarded([this] { form_->BoxChanged(TextBox::Type_Edit); }));
    connect(Splitter1, &Splitter::Moved, this, Guarded([this](int newSize) {
                outMemoHeight_ = newSize;
                AlignControls();
            }));
    In_Memo->installEventFilter(this);
    In_Memo->viewport()->installEventFilter(this);
    Type_Edit->installEventFilter(this);
    Out_Memo->installEventFilter(this);
}

QtWindow::~QtWindow() = default;

KeyPanel *QtWindow::Key(std::size_t index) const {
    return index < keys_.size() ? keys_[index] : nullptr;
}

void QtWindow::ReadText(TextBox box, std::u16string &text) const {
    switch (box) {
    case TextBox::In_Memo:
        ReadMemo(In_Memo, text);
        return;
    case TextBox::Out_Memo:
        text.assign(Out_Memo->Text());
        return;
    case TextBox::Type_Edit: {
        const QString value = Type_Edit->text();
        text.assign(View(value));
        return;
    }
    }
}

void QtWindow::SetText(TextBox box, std::u16string_view text) {
    switch (box) {
    case TextBox::In_Memo:
        SetTextIfChanged(In_Memo, text);
        return;
    case TextBox::Out_Memo:
        SetTextIfChanged(Out_Memo, text);
        return;
    case TextBox::Type_Edit:
        SetTypingLine(text);
        return;
    }
}

void QtWindow::SetTypingLine(std::u16string_view text) {
    // What the keys add or take away at the end is written as an insertion or a removal
    // there, which assistive technology announces as the letter typed or deleted; any other
    // change rewrites the line.
    const QString value = ToQString(text);
    const QString held = Type_Edit->text();
    if (value == held) return;
    if (value.size() > held.size() && value.startsWith(held)) {
        Type_Edit->end(false);
        Type_Edit->insert(value.sliced(held.size()));
    } else if (value.size() < held.size() && held.startsWith(value)) {
        Type_Edit->setSelection(static_cast<int>(value.size()),
                                static_cast<int>(held.size() - value.size()));
        Type_Edit->del();
    }
    if (Type_Edit->text() != value) Type_Edit->setText(value);
}

QWidget *QtWindow::WidgetOf(Control control) const {
    switch (control) {
    case Control::Splitter1:
        return Splitter1;
    case Control::GroupBox1:
        return GroupBox1;
    case Control::RadioButton1:
        return RadioButton1;
    case Control::RadioButton2:
        return RadioButton2;
    case Control::RadioButton3:
        return RadioButton3;
    case Control::In_Memo:
        return In_Memo;
    case Control::Out_Memo:
        return Out_Memo;
    case Control::Type_Edit:
        return Type_Edit;
    }
    return nullptr;
}

void QtWindow::SetVisible(Control control, bool visible) {
    WidgetOf(control)->setVisible(visible);
}

void QtWindow::Check(Control radioButton) {
    auto *button = static_cast<QRadioButton *>(WidgetOf(radioButton));
    // Checking the button from a handler must not run that handler a second time.
    const QSignalBlocker ownClick(button);
    button->setChecked(true);
}

void QtWindow::SetOuterWidth(int width) {
    outerWidth_ = width;
    const QMargins frame = FrameMargins(this);
    resize(width - frame.left() - frame.right(), height());
}

void QtWindow::Repaint() {
    update();
}

void QtWindow::Focus(TextBox box) {
    WidgetOf(box == TextBox::In_Memo    ? Control::In_Memo
             : box == TextBox::Out_Memo ? Control::Out_Memo
                                        : Control::Type_Edit)
        ->setFocus();
}

void QtWindow::SetCaret(TextBox box, std::size_t position) {
    if (box == TextBox::Type_Edit) {
        Type_Edit->setCursorPosition(ToInt(position));
        return;
    }
    if (box == TextBox::Out_Memo) {
        Out_Memo->SetSelection(position, position);
        return;
    }
    QTextCursor cursor = In_Memo->textCursor();
    cursor.setPosition(ToInt(position));
    In_Memo->setTextCursor(cursor);
}

void QtWindow::SelectAll(TextBox box) {
    switch (box) {
    case TextBox::In_Memo:
        In_Memo->selectAll();
        return;
    case TextBox::Out_Memo:
        Out_Memo->selectAll();
        return;
    case TextBox::Type_Edit:
        Type_Edit->selectAll();
        return;
    }
}

void QtWindow::Copy(TextBox box) {
    switch (box) {
    case TextBox::In_Memo:
        In_Memo->copy();
        return;
    case TextBox::Out_Memo:
        Out_Memo->copy();
        return;
    case TextBox::Type_Edit:
        Type_Edit->copy();
        return;
    }
}

void QtWindow::ReplaceOutput(std::size_t start, std::size_t end, std::u16string_view held) {
    if (start == 0 && end == Out_Memo->Text().size() && !held.empty())
        Out_Memo->SetText(held);
    else
        Out_Memo->Replace(start, end, held);
    Out_Memo->SetSelection(0, 0, false);
    Out_Memo->verticalScrollBar()->setValue(0);
}

void QtWindow::CreateKey(std::size_t index) {
    auto *key = new KeyPanel(this);
    keys_.at(index) = key;
    key->setObjectName(QStringLiteral("Key%1").arg(index));
    key->setCursor(Qt::PointingHandCursor);
    key->setFont(index == ShiftKey || index == BackspaceKey ? KeySymbolFont() : KeyFont());
    key->SetColor(ColorOf(KeyColor::ButtonFace));
    key->SetFontColor(ColorOf(KeyColor::Blue));
    key->Tag = index;
    key->SetCheckable(KeyIsToggle(index));
    if (index == ShiftKey) key->SetCaption(ToQString(ShiftCaption));
    if (index == BackspaceKey) key->SetCaption(ToQString(BackspaceCaption));
    key->setAccessibleName(ToQString(KeyAccessibleName(index)));
    connect(key, &KeyPanel::clicked, this,
            Guarded([this, index] { form_->KeyPointer(index, Pointer(PointerAction::Click)); }));
    connect(key, &KeyPanel::mousePressed, this, Guarded([this, index](Qt::MouseButton button) {
                form_->KeyPointer(index, Pointer(PointerAction::Press, button == Qt::LeftButton));
            }));
    connect(key, &KeyPanel::mouseMoved, this,
            Guarded([this, index] { form_->KeyPointer(index, Pointer(PointerAction::Move)); }));
    connect(key, &KeyPanel::mouseLeft, this,
            Guarded([this, index] { form_->KeyPointer(index, Pointer(PointerAction::Leave)); }));
    key->show();
}

KeyPanel &QtWindow::ExistingKey(std::size_t index) const {
    KeyPanel *key = Key(index);
    if (key == nullptr) ThrowNoSuchKey();
    return *key;
}

void QtWindow::PlaceKey(std::size_t index, Place place) {
    ExistingKey(index).setGeometry(ToQRect(place));
}

void QtWindow::SetKeyCaption(std::size_t index, std::u16string_view caption) {
    KeyPanel &key = ExistingKey(index);
    key.SetCaption(ToQString(caption));
    // A screen reader names a letter key by the letter it types.
    if (KeyAccessibleName(index).empty()) key.setAccessibleName(key.Caption());
}

void QtWindow::SetKeyFace(std::size_t index, KeyColor color) {
    ExistingKey(index).SetColor(ColorOf(color));
}

void QtWindow::SetKeyCaptionColor(std::size_t index, KeyColor color) {
    ExistingKey(index).SetFontColor(ColorOf(color));
}

void QtWindow::SetKeyChecked(std::size_t index, bool checked) {
    ExistingKey(index).SetChecked(checked);
}

void QtWindow::SetKeyWaiting(std::size_t index, bool waiting) {
    ExistingKey(index).SetWaiting(waiting);
}

void QtWindow::SetKeyDescription(std::size_t index, std::u16string_view description) {
    // Qt tells assistive technology of the change.
    ExistingKey(index).setAccessibleDescription(ToQString(description));
}

void QtWindow::Announce(std::u16string_view text) {
    if (announcer_ == nullptr) announcer_ = new Announcer(this);
    static_cast<Announcer *>(announcer_)->Tell(Type_Edit->hasFocus() ? ToQString(text) : QString());
}

void QtWindow::DestroyKey(std::size_t index) {
    delete keys_.at(index);
    keys_[index] = nullptr;
}

void QtWindow::closeEvent(QCloseEvent *event) {
    Guarded([this] { form_->FormClose(); })();
    event->accept();
}

void QtWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    AlignControls();
    ApplyOuterConstraints();
}

void QtWindow::moveEvent(QMoveEvent *event) {
    QWidget::moveEvent(event);
    // The window manager tells the frame's size only once the window is on screen.
    ApplyOuterConstraints();
}

void QtWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    ApplyOuterConstraints();
    if (!placed_) {
        placed_ = true;
        CenterOnDesktop();
    }
}

bool QtWindow::event(QEvent *event) {
    // The window manager frames a window after it is shown and tells no widget so; the first
    // paint of the framed window is the first moment the frame is sure to be known.
    if (event->type() == QEvent::Paint) ApplyOuterConstraints();
    return QWidget::event(event);
}

bool QtWindow::BoxKey(TextBox box, QKeyEvent *key) {
    const std::optional<KeyEvent> event = keyReader_.Read(*key);
    if (!event) return false;
    KeyAnswer answer = KeyAnswer::PassOn;
    Guarded([&] { answer = form_->BoxKey(box, *event); })();
    return answer == KeyAnswer::Swallow;
}

bool QtWindow::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (key && (watched == Type_Edit || watched == In_Memo || watched == Out_Memo)) {
        const TextBox box = watched == Type_Edit ? TextBox::Type_Edit
                            : watched == In_Memo ? TextBox::In_Memo
                                                 : TextBox::Out_Memo;
        if (BoxKey(box, static_cast<QKeyEvent *>(event))) return true;
    }
    if (watched == Type_Edit && type == QEvent::FocusOut)
        Guarded([this] { form_->BoxLeft(TextBox::Type_Edit); })();
    // A click is a left press and release inside the box, as the platform reports it.
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    if (watched == In_Memo->viewport() && (press || release)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && press) {
            pressedInMemo_ = true;
        } else if (mouse->button() == Qt::LeftButton && pressedInMemo_) {
            pressedInMemo_ = false;
            PointerEvent click = Pointer(PointerAction::Click);
            click.inside = In_Memo->viewport()->rect().contains(mouse->position().toPoint());
            Guarded([this, click] { form_->BoxPointer(TextBox::In_Memo, click); })();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QtWindow::AlignControls() {
    // Qt works in device-independent pixels, so the layout is the 96-dpi one at any scale.
    constexpr int kDpi = 96;
    outMemoHeight_ = ClampOutputHeight(outMemoHeight_, height(), kDpi);
    const Arrangement arrangement = Arrange({width(), height()}, outMemoHeight_, kDpi);
    for (const ControlDescription &control : WindowControls)
        WidgetOf(control.control)->setGeometry(ToQRect(arrangement[control.control]));
}

void QtWindow::ApplyOuterConstraints() {
    // Only a change of the frame moves the limit, so a size set later by code stands.
    const QMargins frame = FrameMargins(this);
    if (constrainedFrame_ == frame) return;
    constrainedFrame_ = frame;
    const QSize minimum(MinimumOuterSize.width - frame.left() - frame.right(),
                        MinimumOuterSize.height - frame.top() - frame.bottom());
    setMinimumSize(minimum);
    // A window manager tells the frame only once the window is on screen, after the outer
    // minimum has been applied as if there were none, and may tell a passing guess first
    // (the frame measured before it fitted the window). While the window still stands where
    // it was centred, each new frame brings back the client area asked for (as far as the
    // outer minimum allows) and centres the window again, frame included; a window the user
    // has moved stays where it is.
    if (placed_ && centredClientAt_ && geometry().topLeft() == *centredClientAt_) {
        const int clientWidth =
            outerWidth_ > 0 ? outerWidth_ - frame.left() - frame.right() : DesignedClientSize.width;
        resize(QSize(clientWidth, DesignedClientSize.height).expandedTo(minimum));
        CenterOnDesktop();
    }
}

void QtWindow::CenterOnDesktop() {
    // The whole desktop, all screens together, not just the screen that holds the window.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect desktop = screen->virtualGeometry();
    const QMargins frame = FrameMargins(this);
    const QSize outer = size().grownBy(frame);
    const QPoint place(
        std::max(desktop.left(), desktop.left() + (desktop.width() - outer.width()) / 2),
        std::max(desktop.top(), desktop.top() + (desktop.height() - outer.height()) / 2));
    centredClientAt_ = place + QPoint(frame.left(), frame.top());
    // The client area is placed, not the frame: the window's idea of where its frame stands
    // can lag behind the window manager's (the frame's size may be known before the move
    // that framing caused is reported), and a frame move to where the window wrongly
    // believes it already is would go nowhere.
    QWindow *handle = windowHandle();
    if (handle != nullptr)
        handle->setPosition(*centredClientAt_);
    else
        move(place);
}
