#include "qt/splitter.h"

#include "form/window_input.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// The bar that follows the mouse while the splitter is dragged.
class HatchedBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

} // namespace

Splitter::Splitter(QWidget *parent)
    : QWidget(parent) {
    setCursor(Qt::SplitVCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int Splitter::SizeForPointer(int parentY) const {
    // Qt's pixels are device-independent: the 96-dpi limits hold at every scale.
    return drag_.OutputHeight(parentY, parentWidget()->height(), 96);
}

void Splitter::paintEvent(QPaintEvent *) {
    // A beveled bar in the button-face colour: light above, shadow below.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void Splitter::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || sizedControl_ == nullptr) return;
    drag_.Begin(sizedControl_->height(), mapToParent(event->position().toPoint()).y());
    dragBar_ = new HatchedBar(parentWidget());
    dragBar_->setGeometry(geometry());
    dragBar_->show();
    dragBar_->raise();
}

void Splitter::mouseMoveEvent(QMouseEvent *event) {
    if (dragBar_ == nullptr) return;
    const int size = SizeForPointer(mapToParent(event->position().toPoint()).y());
    dragBar_->move(x(), y() - (size - drag_.StartHeight()));
}

void Splitter::mouseReleaseEvent(QMouseEvent *event) {
    if (dragBar_ == nullptr || event->button() != Qt::LeftButton) return;
    delete dragBar_;
    dragBar_ = nullptr;
    const int size = SizeForPointer(mapToParent(event->position().toPoint()).y());
    drag_.End();
    if (size != drag_.StartHeight()) emit Moved(size);
}
