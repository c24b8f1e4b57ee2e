#pragma once

#include "form/text_pieces.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>
#include <QTextBoundaryFinder>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTextLayout;

// Out_Memo on Qt: a read-only, multi-line view of a text that lays out only what it shows. The
// text is held in pieces (form/text_pieces.h), each laid out on its own when it comes into
// view, so that writing a result of millions of units, or one reference in it, costs what the
// pieces shown and changed hold, where a text document lays out a whole paragraph again.
//
// It holds exactly the units it is given, and hands them over as they are: its text, copy,
// select all, the selection the X server keeps and the screen reader's text interface give
// the text, with no break where a piece ends. A line break is LF (Out_Memo is given its text
// as In_Memo's document would hold it); LF and U+2028 begin a new line. It reads and moves as
// a read-only text box does: the mouse and Shift+keys select, a double click selects a word and
// a triple click its paragraph, the arrows, Home and End, PageUp and PageDown and Ctrl with
// them move the caret, Ctrl+A selects all, Ctrl+C copies, and its context menu does both.
class OutputView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit OutputView(QWidget *parent = nullptr);
    ~OutputView() override;

    // The text, every unit as given.
    const std::u16string &Text() const { return pieces_.Text(); }
    QString toPlainText() const;
    bool isReadOnly() const { return true; }
    // The whole text replaced; the caret and the view then at the start.
    void SetText(std::u16string_view text);
    // Units [start, end) replaced with `text`, as one edit that keeps the rest as it is; the
    // span must not part a surrogate pair. The caret and the selection keep to the text they
    // stood in, the view keeps its place.
    void Replace(std::size_t start, std::size_t end, std::u16string_view text);

    // The caret and the other end of the selection, in units of the text.
    std::size_t Position() const { return position_; }
    std::size_t Anchor() const { return anchor_; }
    bool HasSelection() const { return anchor_ != position_; }
    QString SelectedText() const;
    // Selects [anchor, position), the caret at `position` and scrolled into view when `show`.
    void SetSelection(std::size_t anchor, std::size_t position, bool show = true);
    void selectAll();
    // The selected units onto the clipboard, as they are; nothing without a selection.
    void copy();

    // Where a unit is drawn, in the viewport's coordinates; the caret's place at the end.
    QRect CharacterRect(std::size_t position);
    // The position nearest a point of the viewport.
    std::size_t PositionAt(QPoint point);
    // The line as drawn (a paragraph wrapped to the view's width) that `position` lies on:
    // its start and its end, its line break or the space it wraps at included.
    std::pair<std::size_t, std::size_t> LineAround(std::size_t position);
    // The item of a kind (a word, a sentence) that `position` lies in or starts.
    std::pair<std::size_t, std::size_t> ItemAround(QTextBoundaryFinder::BoundaryType type,
                                                   std::size_t position) const;
    // Scrolls so that `position` is in view.
    void ShowPosition(std::size_t position);

signals:
    // The text changed (not only the caret or the selection).
    void textChanged();
    // The caret or the selection moved.
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // A piece as shown: its layout while it is near the view, its height in pixels, measured
    // from its layout or, until it has been laid out at this width, estimated from its units.
    struct Shown {
        std::unique_ptr<QTextLayout> layout;
        int height = 0;
        bool measured = false;
        // Its line breaks (LF and U+2028), for the estimate.
        std::size_t breaks = 0;
    };
    // What a selection grows by while the mouse drags it.
    enum class Unit { Character, Word, Paragraph };

    // The layout of a piece at the view's width, made if it has none; its height is then
    // measured. A piece that starts above the view and changes height moves the view with it.
    QTextLayout &LayoutOf(std::size_t piece);
    // Drops the layouts of pieces far from the view once there are many of them.
    void DropFarLayouts(std::size_t firstShown, std::size_t lastShown);
    void MakeShown(const TextPieces::Change &change);
    // Every piece to be laid out again, at a new width or in a new font.
    void Remeasure();
    int Estimate(std::size_t piece) const;
    // The top of a piece in the text's coordinates (0 at the top of the first line).
    int PieceTop(std::size_t piece) const;
    // The piece at a height of the text's coordinates, and that piece's top.
    std::pair<std::size_t, int> PieceAtHeight(int y) const;
    int TextWidth() const;
    int TotalHeight() const;
    void UpdateScrollRange();
    QPoint TextOffset() const;
    // The point in the text's coordinates of the caret's place at `position`, and its line's
    // height.
    std::pair<QPointF, qreal> CaretPlace(std::size_t position);
    std::size_t PositionAtText(QPointF point);

    // Where the keyboard's moves lead from `position`.
    std::size_t NextCharacter(std::size_t position);
    std::size_t PreviousCharacter(std::size_t position);
    bool InWord(std::size_t position) const;
    std::size_t NextWord(std::size_t position);
    std::size_t PreviousWord(std::size_t position);
    std::size_t LineStart(std::size_t position);
    std::size_t LineEnd(std::size_t position);
    std::size_t LineAbove(std::size_t position, qreal x, qreal by);
    // The word around `position` ([position, position) when none) and the paragraph.
    std::pair<std::size_t, std::size_t> WordAround(std::size_t position) const;
    std::pair<std::size_t, std::size_t> ParagraphAround(std::size_t position) const;

    // Moves the caret, keeping the anchor when `select`, and shows it.
    void MoveTo(std::size_t position, bool select);
    void SelectionMoved();
    // Grows a drag's selection to the point, by the unit it started with.
    void DragTo(QPoint point);
    void ShowCaret(bool shown);
    void NotifySelection();

    TextPieces pieces_;
    std::vector<Shown> shown_;
    int totalHeight_ = 0;
    std::size_t layouts_ = 0;
    std::size_t position_ = 0;
    std::size_t anchor_ = 0;
    // Where the keyboard's Up and Down keep the caret, across lines of other widths.
    qreal wantedX_ = -1;
    // A drag: the unit it selects by, the selection it started from.
    Unit unit_ = Unit::Character;
    bool dragging_ = false;
    std::pair<std::size_t, std::size_t> dragStart_{0, 0};
    QPoint dragPoint_;
    QBasicTimer dragScroll_;
    QBasicTimer blink_;
    bool caretOn_ = false;
    // A click soon after a double click, near it, selects the paragraph.
    QBasicTimer tripleClick_;
    QPoint tripleClickPoint_;
};
