#include "ui/key_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// Screen readers see each key as a button named by its accessible name, which they can press.
class KeyAccessible : public QAccessibleWidget {
public:
    explicit KeyAccessible(KeyPanel *key)
        : QAccessibleWidget(key, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override {
        if (actionName == pressAction()) static_cast<KeyPanel *>(widget())->Click();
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
