#include "qt/key_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// Screen readers see each key as a button named by its accessible name, which they can press
// as a click presses it; a toggle key as a check box, checked while it is on (the role, not a
// state, is what tells them it can be checked: this bridge to AT-SPI passes no "checkable"
// state on). A key never takes the focus, so it is not focusable to them either.
class KeyAccessible : public QAccessibleWidget {
public:
    explicit KeyAccessible(KeyPanel *key)
        : QAccessibleWidget(key, QAccessible::Button) {}

    QAccessible::Role role() const override {
        return static_cast<const KeyPanel *>(widget())->IsCheckable() ? QAccessible::CheckBox
                                                                      : QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const auto *key = static_cast<const KeyPanel *>(widget());
        state.checkable = key->IsCheckable();
        state.checked = key->IsChecked();
        state.busy = key->IsWaiting();
        return state;
    }

    QStringList actionNames() const override {
        if (static_cast<const KeyPanel *>(widget())->IsCheckable())
            return {pressAction(), toggleAction()};
        return {pressAction()};
    }
    void doAction(const QString &actionName) override {
        if (actionNames().contains(actionName)) static_cast<KeyPanel *>(widget())->Click();
    }
};

QAccessibleInterface *MakeKeyAccessible(const QString &, QObject *object) {
    auto *key = qobject_cast<KeyPanel *>(object);
    return key != nullptr ? new KeyAccessible(key) : nullptr;
}

} // namespace

QColor KeyFaceColor() {
    return {0xF0, 0xF0, 0xF0};
}

KeyPanel::KeyPanel(QWidget *parent)
    : QWidget(parent)
    , color_(palette().color(QPalette::Button))
    , fontColor_(palette().color(QPalette::ButtonText)) {
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(&MakeKeyAccessible), true);
    setFocusPolicy(Qt::NoFocus);
    // Moves are reported without a button held, so the key can light up under the pointer.
    setMouseTracking(true);
}

void KeyPanel::SetCaption(const QString &caption) {
    if (caption_ == caption) return;
    caption_ = caption;
    update();
}

void KeyPanel::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void KeyPanel::SetWaiting(bool waiting) {
    if (waiting_ == waiting) return;
    waiting_ = waiting;
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void KeyPanel::SetColor(const QColor &color) {
    if (color_ == color) return;
    color_ = color;
    update();
}

void KeyPanel::SetFontColor(const QColor &color) {
    if (fontColor_ == color) return;
    fontColor_ = color;
    update();
}

void KeyPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), color_);
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
    painter.setPen(fontColor_);
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

void KeyPanel::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    emit mousePressed(event->button());
}

void KeyPanel::mouseDoubleClickEvent(QMouseEvent *event) {
    // Qt would turn this into a second press; here it is reported but arms no click.
    leftPressed_ = false;
    emit mousePressed(event->button());
}

void KeyPanel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !leftPressed_) return;
    leftPressed_ = false;
    // The key holds the mouse while a button is down, so a release elsewhere still comes here.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void KeyPanel::mouseMoveEvent(QMouseEvent *) {
    emit mouseMoved();
}

void KeyPanel::leaveEvent(QEvent *) {
    emit mouseLeft();
}
