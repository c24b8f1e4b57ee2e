#pragma once

#include <QGroupBox>

// A group box drawn as the layout was designed for: the title sits on the frame's top line,
// which runs through the middle of the title's height, so children placed from one line of
// text below the top stand clear of both. A style's own group box draws the title above the
// frame and the frame lower down, through such children.
class GroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit GroupBox(const QString &title, QWidget *parent = nullptr);

    // Where the title is drawn: from 8 pixels in, one line of text high, at the top.
    QRect TitleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
