#include "qt/focus_frame.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

FocusFrame::FocusFrame(QWidget *window, std::initializer_list<QWidget *> boxes)
    : QFocusFrame(window)
    , boxes_(boxes) {
    setObjectName(QStringLiteral("FocusFrame"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const bool framed = std::find(boxes_.begin(), boxes_.end(), now) != boxes_.end();
        setWidget(framed ? now : nullptr);
    });
}

void FocusFrame::paintEvent(QPaintEvent *) {
    // Only the ring, at the frame's edge, which the style puts kWidth pixels outside the box:
    // the box inside shows through.
    QPainter painter(this);
    const QColor color = Color();
    painter.fillRect(0, 0, width(), kWidth, color);
    painter.fillRect(0, height() - kWidth, width(), kWidth, color);
    painter.fillRect(0, 0, kWidth, height(), color);
    painter.fillRect(width() - kWidth, 0, kWidth, height(), color);
}
