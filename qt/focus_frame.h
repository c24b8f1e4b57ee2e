#pragma once

#include <QColor>
#include <QFocusFrame>

#include <initializer_list>
#include <vector>

// A frame around the box that has the keyboard focus, just outside the box, so that where the
// focus is shows at a glance, more than a caret does (WCAG 2.4.7): 2 pixels of a blue so dark
// that it stands out by at least 3:1 against all that is next to it (WCAG 1.4.11): 19.5:1
// against the white window, 7.4:1 against the boxes' grey bevel and 3.6:1 against the blue
// edge that the style gives a focused line. Qt's focus frame follows the box as the window's size
// moves it, takes no mouse events and is no object of its own to assistive technology.
class FocusFrame : public QFocusFrame {
public:
    // The frame of the boxes given, which are children of `window`.
    FocusFrame(QWidget *window, std::initializer_list<QWidget *> boxes);

    static constexpr int kWidth = 2;
    static QColor Color() { return {0x00, 0x00, 0x40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<QWidget *> boxes_;
};
