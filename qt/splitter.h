#pragma once

#include "form/window_input.h"

#include <QWidget>

// A horizontal bar that shares the height between the box above it and the box below it.
// Dragging shows a hatched bar that follows the mouse inside the allowed range; the boxes are
// resized only when the button is released. The box below keeps a height in the range the
// window's description gives (see OutputHeightRange); nothing ever snaps shut.
class Splitter : public QWidget {
    Q_OBJECT

public:
    explicit Splitter(QWidget *parent = nullptr);

    // The box below the bar, whose height the bar sets.
    void SetSizedControl(QWidget *control) { sizedControl_ = control; }

signals:
    // The button was released after a drag; the sized control should become this high.
    void Moved(int newSize);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int SizeForPointer(int parentY) const;

    QWidget *sizedControl_ = nullptr;
    QWidget *dragBar_ = nullptr;
    SplitterDrag drag_;
};
