#pragma once

#include <QWidget>

// A horizontal bar that shares the height between the box above it and the box below it.
// Dragging shows a hatched bar that follows the mouse inside the allowed range; the boxes are
// resized only when the button is released. The box below never gets smaller than MinSize and
// the box above keeps at least MinSize of the client height; nothing ever snaps shut.
class Splitter : public QWidget {
    Q_OBJECT

public:
    explicit Splitter(QWidget *parent = nullptr);

    // The box below the bar, whose height the bar sets.
    void SetSizedControl(QWidget *control) { sizedControl_ = control; }
    void SetMinSize(int minSize) { minSize_ = minSize; }
    int MinSize() const { return minSize_; }

    // The height the sized control may take in a parent of the given client height.
    int ClampSize(int size, int parentHeight) const;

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
    int minSize_ = 30;
    int startSize_ = 0;
    int startPointerY_ = 0;
};
