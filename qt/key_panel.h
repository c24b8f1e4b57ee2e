#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstddef>

// The face of a key at rest, a light grey whatever the desktop's palette: the keys' captions
// are a fixed blue or red, and take its place on a blue face, so they need a fixed light face.
QColor KeyFaceColor();

// One key of the on-screen keyboard: a flat face with a raised one-pixel bevel and a centred
// caption, in its own background and caption colours. It reports the mouse as the keyboard's
// handlers expect:
// - mousePressed for a press of any button, the second press of a double-click included;
// - clicked when the left button goes down and comes up over the key, but never for the
//   release that ends a double-click, so a fast double-click types once;
// - mouseMoved for every move of the pointer over the key, mouseLeft when it leaves.
// The key never takes the keyboard focus, so typing on it leaves the focus where it was.
class KeyPanel : public QWidget {
    Q_OBJECT

public:
    explicit KeyPanel(QWidget *parent = nullptr);

    const QString &Caption() const { return caption_; }
    void SetCaption(const QString &caption);
    // The face behind the caption.
    const QColor &Color() const { return color_; }
    void SetColor(const QColor &color);
    const QColor &FontColor() const { return fontColor_; }
    void SetFontColor(const QColor &color);

    // A toggle key: assistive technology sees a checkable button, checked while it is on.
    bool IsCheckable() const { return checkable_; }
    void SetCheckable(bool checkable) { checkable_ = checkable; }
    bool IsChecked() const { return checked_; }
    void SetChecked(bool checked);
    // The key waits for the next keystroke (the tonos key's one-shot tonos): assistive
    // technology sees it busy.
    bool IsWaiting() const { return waiting_; }
    void SetWaiting(bool waiting);

    // Reports a completed click, as assistive tools ask for one.
    void Click() { emit clicked(); }

    // The key's index, which is also its slot in the window's key array.
    std::size_t Tag = 0;

signals:
    void clicked();
    void mousePressed(Qt::MouseButton button);
    void mouseMoved();
    void mouseLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString caption_;
    QColor color_;
    QColor fontColor_;
    // The left button went down on the key and has not come up since.
    bool leftPressed_ = false;
    bool checkable_ = false;
    bool checked_ = false;
    bool waiting_ = false;
};
