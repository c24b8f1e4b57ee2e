/*
 * Shows a text that may be millions of units long and lets it be selected and copied but not typed
 * into. The text is held in pieces, and shown_ keeps one entry for each, in the same order: a
 * height that is estimated until LayoutOf builds the piece's layout and measures it. SetText and
 * Replace change the pieces and then call MakeShown, which brings shown_ back into step. Keys and
 * mouse become text positions, and SetSelection stores them as anchor_ and position_. Laying out a
 * piece may correct its height, and with it the scroll range and value.
 */
#include "qt/output_view.h"

#include "qt/output_view_accessible.h"
#include "qt/text_io.h"
#include "utf/utf.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The margin around the text, as a text document keeps it.
constexpr int kMargin = 4;
// The caret's width.
constexpr int kCaretWidth = 1;
// Layouts kept beyond those of the pieces shown: what scrolling back and forth a little reuses.
constexpr std::size_t kKeptLayouts = 64;
// How far on either side of a position a word or a sentence is looked for.
constexpr std::size_t kNear = 2048;
// How often a drag beyond the view scrolls it, in milliseconds.
constexpr int kDragScrollInterval = 50;

// LF ends a paragraph, while U+2028 only begins a new line within one; both count here, but
// ParagraphAround looks for LF alone.
bool IsLineBreak(char16_t unit) {
    return unit == u'\n' || unit == u'\u2028';
}

// Wider than the plain space that InWord tests for: tabs, line breaks and the other Unicode spaces
// count too.
bool IsSpace(char16_t unit) {
    return QChar::isSpace(unit);
}

// Qt takes positions and heights as int, so a larger value stops at INT_MAX instead of turning
// negative.
int ToInt(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

// The units a piece's layout holds: at most a piece's.
int LengthOf(const QTextLayout &layout) {
    // A piece's final LF is not in its layout, so for such a piece this is one less than its
    // length in the text. The character and word steps tell by this that a position stands at that
    // LF.
    return static_cast<int>(layout.text().size());
}

} // namespace

OutputView::OutputView(QWidget *parent)
    : QAbstractScrollArea(parent) {
    // Assistive tools read the view through its own accessible interface, which is installed here.
    InstallOutputViewAccessible();
    setFocusPolicy(Qt::StrongFocus);
    // Nothing is typed into this view, so no input method needs to attach to it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    // Even before any text is set, shown_ gets its entries for the pieces there are, because
    // PieceAtHeight falls back on the last entry and needs one.
    MakeShown({0, 0, pieces_.Count()});
    UpdateScrollRange();
}

OutputView::~OutputView() = default;

QString OutputView::toPlainText() const {
    return ToQString(Text());
}

// The anchor may lie after the caret, so the ends are put in order first. With no selection the
// result is empty.
QString OutputView::SelectedText() const {
    const std::size_t start = std::min(anchor_, position_);
    const std::size_t end = std::max(anchor_, position_);
    return ToQString(std::u16string_view(Text()).substr(start, end - start));
}

// Replaces the whole text and starts afresh: caret at 0, nothing selected, view at the top. Both
// signals are sent even if the new text or selection equals the old.
void OutputView::SetText(std::u16string_view text) {
    // The old text is copied only when assistive technology listens, and before Assign, after
    // which it is gone.
    const std::u16string removed = QAccessible::isActive() ? Text() : std::u16string();
    const TextPieces::Change change = pieces_.Assign(text);
    MakeShown(change);
    position_ = 0;
    anchor_ = 0;
    // A negative wantedX_ means that no column is remembered for moves up and down.
    wantedX_ = -1;
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent event(this, 0, ToQString(removed), ToQString(text));
        QAccessible::updateAccessibility(&event);
    }
    emit textChanged();
    emit selectionChanged();
}

// Replaces the units from start up to end, while caret, selection and view stay with the text they
// were on. Ends beyond the text are cut back to it, and replacing nothing with nothing sends no
// signal.
void OutputView::Replace(std::size_t start, std::size_t end, std::u16string_view text) {
    end = std::min(end, Text().size());
    start = std::min(start, end);
    if (start == end && text.empty()) return;
    const bool accessible = QAccessible::isActive();
    const QString removed =
        accessible ? ToQString(std::u16string_view(Text()).substr(start, end - start)) : QString();
    // A piece above the view that changes height moves the view with it, so what is shown
    // stays where it is.
    const int scrolled = verticalScrollBar()->value();
    // Must be asked before the pieces change, since both the heights and the piece numbers are
    // then still the old ones.
    const std::size_t topPiece = PieceAtHeight(scrolled).first;
    const TextPieces::Change change = pieces_.Replace(start, end, text);
    // Summed before MakeShown, which erases these entries. The removed count goes with the old
    // numbering of the pieces, the added count with the new one.
    int heightBefore = 0;
    for (std::size_t piece = change.first; piece < change.first + change.removed; ++piece)
        heightBefore += shown_[piece].height;
    MakeShown(change);
    int heightAfter = 0;
    for (std::size_t piece = change.first; piece < change.first + change.added; ++piece)
        heightAfter += shown_[piece].height;

    // The caret and the selection keep to their text.
    const auto moved = [&](std::size_t at) {
        // Example: units 10 to 14 replaced by 2 units moves 20 to 18, and 12, inside the replaced
        // stretch, to the end of the new text at 12. A caret right where text is inserted stays
        // before it.
        if (at <= start) return at;
        if (at >= end) return at - (end - start) + text.size();
        return start + text.size();
    };
    const std::size_t position = moved(position_);
    const std::size_t anchor = moved(anchor_);
    const bool selectionMoved = position != position_ || anchor != anchor_;
    position_ = position;
    anchor_ = anchor;
    UpdateScrollRange();
    // Only when all the replaced pieces lie above the top one does the view need to follow.
    // Example: at scroll value 500, pieces that grow from 40 to 60 pixels move it to 520. The
    // range is updated first, as the scroll bar would cut a value beyond it.
    if (change.first + change.removed <= topPiece && scrolled > 0)
        verticalScrollBar()->setValue(scrolled + heightAfter - heightBefore);
    viewport()->update();
    if (accessible) {
        const int at = ToInt(start);
        // Assistive tools are told of an insertion, a removal or a replacement, each by its own
        // event; both sides cannot be empty here, as that case returned at the top.
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(this, at, ToQString(text));
            QAccessible::updateAccessibility(&event);
        } else if (text.empty()) {
            QAccessibleTextRemoveEvent event(this, at, removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(this, at, removed, ToQString(text));
            QAccessible::updateAccessibility(&event);
        }
    }
    emit textChanged();
    // A caret that only kept its place is not reported, so listeners hear selectionChanged just
    // when a position has a new number.
    if (selectionMoved) SelectionMoved();
}

// Replaces the entries of the removed pieces by fresh ones for the added pieces, keeping
// totalHeight_ and layouts_ equal to the sums over shown_. It must run after pieces_ has taken the
// change, because the new entries are filled from the new pieces.
void OutputView::MakeShown(const TextPieces::Change &change) {
    for (std::size_t piece = change.first; piece < change.first + change.removed; ++piece) {
        totalHeight_ -= shown_[piece].height;
        if (shown_[piece].layout) --layouts_;
    }
    const auto first = shown_.begin() + static_cast<std::ptrdiff_t>(change.first);
    shown_.erase(first, first + static_cast<std::ptrdiff_t>(change.removed));
    // An entry owns its layout and cannot be copied, so the new ones are made apart and moved in.
    std::vector<Shown> made(change.added);
    shown_.insert(shown_.begin() + static_cast<std::ptrdiff_t>(change.first),
                  std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    for (std::size_t piece = change.first; piece < change.first + change.added; ++piece) {
        Shown &shown = shown_[piece];
        const std::u16string_view units = pieces_.PieceText(piece);
        // Counted before Estimate is called, which reads the count. Keeping it spares a later
        // Estimate from going through the units again.
        shown.breaks =
            static_cast<std::size_t>(std::count_if(units.begin(), units.end(), IsLineBreak));
        shown.height = Estimate(piece);
        totalHeight_ += shown.height;
    }
}

// The width that lines wrap at, leaving a margin on both sides and room for a caret after the last
// character. A view 400 wide gives 400 - 8 - 1 = 391; a very narrow one gives 1, never zero or
// less.
int OutputView::TextWidth() const {
    return std::max(1, viewport()->width() - 2 * kMargin - kCaretWidth);
}

// Guesses a piece's height from its line breaks and the average character width, without laying it
// out. Example: "ab", LF, "cd", LF has 2 breaks, of which the last shows no line, so with 50
// characters to a line it is 1 + 1 + 4 / 50 = 2 lines.
int OutputView::Estimate(std::size_t piece) const {
    const QFontMetrics metrics(font());
    const Shown &shown = shown_[piece];
    std::size_t units = pieces_.End(piece) - pieces_.Start(piece);
    // A piece that ends with a line break shows no line for it.
    const bool endsWithBreak = units > 0 && Text()[pieces_.End(piece) - 1] == u'\n';
    const std::size_t breaks = shown.breaks - (endsWithBreak ? 1 : 0);
    // The line breaks take no width, so they do not count towards the wrapped lines.
    units -= shown.breaks;
    const std::size_t perLine = static_cast<std::size_t>(
        std::max(1, TextWidth() / std::max(1, metrics.averageCharWidth())));
    const std::size_t lines = breaks + 1 + units / perLine;
    return ToInt(lines * static_cast<std::size_t>(metrics.height()));
}

// Returns the piece's layout, building it on first use and correcting the estimated height by the
// measured one. The layout belongs to shown_: the reference ends when MakeShown, Remeasure or
// DropFarLayouts drops it.
QTextLayout &OutputView::LayoutOf(std::size_t piece) {
    Shown &shown = shown_[piece];
    if (shown.layout) return *shown.layout;
    std::u16string_view units = pieces_.PieceText(piece);
    if (!units.empty() && units.back() == u'\n') units.remove_suffix(1);
    // Each line break begins a new line as in a paragraph; the piece's own last one ends it.
    QString text = ToQString(units);
    // One unit replaces one unit, so a position in the layout stays the offset from the piece's
    // start.
    for (QChar &unit : text)
        if (unit == QLatin1Char('\n')) unit = QChar::LineSeparator;
    shown.layout = std::make_unique<QTextLayout>(text, font());
    ++layouts_;
    QTextLayout &layout = *shown.layout;
    QTextOption option;
    // Lines break between words where they can, and inside a word that is wider than the view, so
    // nothing runs out sideways.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(TextWidth());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    const int height = qCeil(y);
    // An estimate that proves right only becomes measured; the range and the scroll value are left
    // alone.
    if (!shown.measured || height != shown.height) {
        const int scrolled = verticalScrollBar()->value();
        // A piece that starts above the view shows its end, if anything: that stays in place.
        const bool above = PieceTop(piece) < scrolled;
        // Example: an estimate of 60 that measures 80 adds 20 to the total, and if the piece
        // starts above the view, a scroll value of 500 becomes 520. The old value was read before
        // the range changed, and it is set after, so that the new range already has room for it.
        totalHeight_ += height - shown.height;
        const int grown = height - shown.height;
        shown.height = height;
        shown.measured = true;
        UpdateScrollRange();
        if (above) verticalScrollBar()->setValue(scrolled + grown);
    }
    return layout;
}

// Frees layouts far from the pieces on view, which bounds memory while scrolling through a long
// text. Heights and their measured marks stay, so nothing moves. Example: with pieces 100 to 109
// shown, it acts once more than 74 layouts exist and keeps those of pieces 68 to 141.
void OutputView::DropFarLayouts(std::size_t firstShown, std::size_t lastShown) {
    if (layouts_ <= kKeptLayouts + (lastShown - firstShown + 1)) return;
    // Near the start of the text the subtraction would wrap round below zero, hence the test.
    const std::size_t from = firstShown > kKeptLayouts / 2 ? firstShown - kKeptLayouts / 2 : 0;
    const std::size_t to = lastShown + kKeptLayouts / 2;
    for (std::size_t piece = 0; piece < shown_.size(); ++piece) {
        if ((piece < from || piece > to) && shown_[piece].layout) {
            shown_[piece].layout.reset();
            --layouts_;
        }
    }
}

// The piece's top in text coordinates, where 0 is the top of the first line, without margin or
// scrolling. It adds up all the heights before, so its cost grows with the number of pieces.
int OutputView::PieceTop(std::size_t piece) const {
    int top = 0;
    for (std::size_t before = 0; before < piece; ++before)
        top += shown_[before].height;
    return top;
}

// Finds the piece at a height in text coordinates, and that piece's top. A height beyond the text
// gives the last piece. Example: with heights 20, 30 and 40, a y of 25 gives piece 1 at 20, and
// 200 gives piece 2 at 50.
std::pair<std::size_t, int> OutputView::PieceAtHeight(int y) const {
    int top = 0;
    for (std::size_t piece = 0; piece + 1 < shown_.size(); ++piece) {
        if (y < top + shown_[piece].height) return {piece, top};
        top += shown_[piece].height;
    }
    return {shown_.size() - 1, top};
}

int OutputView::TotalHeight() const {
    return totalHeight_;
}

// To be called after each change of heights, view or font. Example: 1000 pixels of text in a view
// of 300 scroll from 0 to 1000 + 8 - 300 = 708; a text that fits gets a range of 0.
void OutputView::UpdateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setRange(0, std::max(0, TotalHeight() + 2 * kMargin - page));
    bar->setPageStep(page);
    bar->setSingleStep(QFontMetrics(font()).height());
}

// Where the text's origin lies in the viewport: add it to go from text to viewport coordinates,
// subtract it to go back. It is out of date once the scroll value changes.
QPoint OutputView::TextOffset() const {
    return {kMargin, kMargin - verticalScrollBar()->value()};
}

// Works in two passes: the first lays out the pieces the clip touches until the view stands still,
// the second draws them with their selection and caret.
void OutputView::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    const QRect clip = event->rect();
    // Each piece in view is laid out before any is drawn, since measuring one may move the view
    // (when the text ends above the view's bottom).
    for (int round = 0; round < 4; ++round) {
        // A round that leaves the scroll value as it was ends the loop. The limit of four keeps a
        // view that goes on shifting from holding up the painting.
        const int scrolled = verticalScrollBar()->value();
        auto [piece, top] = PieceAtHeight(std::max(0, clip.top() - TextOffset().y()));
        for (; piece < shown_.size() && top + TextOffset().y() < clip.bottom(); ++piece) {
            LayoutOf(piece);
            top += shown_[piece].height;
        }
        if (verticalScrollBar()->value() == scrolled) break;
    }
    // Looked up anew, because the rounds above may have changed heights and the scroll value.
    auto [first, top] = PieceAtHeight(std::max(0, clip.top() - TextOffset().y()));
    std::size_t last = first;

    const QPalette::ColorGroup group = isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    const QPalette &colours = palette();
    painter.setPen(colours.color(group, QPalette::Text));
    QTextCharFormat selected;
    selected.setBackground(colours.brush(group, QPalette::Highlight));
    selected.setForeground(colours.brush(group, QPalette::HighlightedText));
    const std::size_t selectionStart = std::min(anchor_, position_);
    const std::size_t selectionEnd = std::max(anchor_, position_);
    const QPoint offset = TextOffset();
    for (std::size_t piece = first; piece < shown_.size(); ++piece) {
        const QPointF at(offset.x(), offset.y() + top);
        if (at.y() >= clip.bottom()) break;
        QTextLayout &layout = LayoutOf(piece);
        const std::size_t start = pieces_.Start(piece);
        const std::size_t end = pieces_.End(piece);
        QList<QTextLayout::FormatRange> selections;
        // Only the part of the selection inside this piece is marked, counted from the piece's
        // start. Example: a piece from 1000 to 1500 and a selection from 900 to 1200 mark units 0
        // to 200.
        if (selectionStart < end && selectionEnd > start) {
            const std::size_t from = std::max(selectionStart, start) - start;
            const std::size_t to = std::min(selectionEnd, end) - start;
            selections.append({ToInt(from), ToInt(to - from), selected});
        }
        layout.draw(&painter, at, selections, clip);
        // A caret where two pieces meet belongs to the later one, so it is drawn once; at the very
        // end of the text there is no later piece, and the last one draws it.
        if (caretOn_ && hasFocus() && position_ >= start &&
            (position_ < end || piece + 1 == shown_.size()))
            layout.drawCursor(&painter, at, ToInt(position_ - start), kCaretWidth);
        top += shown_[piece].height;
        last = piece;
    }
    // Done only after the drawing, which still uses the layouts by reference.
    DropFarLayouts(first, last);
}

void OutputView::resizeEvent(QResizeEvent *event) {
    const int widthBefore = TextWidth();
    QAbstractScrollArea::resizeEvent(event);
    // At another width every piece wraps anew; the piece at the top stays there.
    if (TextWidth() != widthBefore) {
        const int scrolled = verticalScrollBar()->value();
        const std::size_t topPiece = PieceAtHeight(scrolled).first;
        Remeasure();
        if (scrolled > 0) verticalScrollBar()->setValue(PieceTop(topPiece));
    }
    // The page is the view's height, so the range is needed anew even when no line wraps
    // differently.
    UpdateScrollRange();
}

// Forgets each layout and measured height and goes back to estimates, for a layout is bound to the
// width and font it was made with. The two totals are counted again from zero.
void OutputView::Remeasure() {
    totalHeight_ = 0;
    layouts_ = 0;
    for (std::size_t piece = 0; piece < shown_.size(); ++piece) {
        shown_[piece].layout.reset();
        shown_[piece].measured = false;
        shown_[piece].height = Estimate(piece);
        totalHeight_ += shown_[piece].height;
    }
    UpdateScrollRange();
}

// The text is painted at the offset of the scroll value, so a repaint is all that scrolling takes.
void OutputView::scrollContentsBy(int, int) {
    viewport()->update();
}

void OutputView::changeEvent(QEvent *event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) Remeasure();
    // paintEvent picks its colours by whether the window is active, so a change of that shows only
    // after a repaint.
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

// Gives the top of the caret at a position and its line's height, in text coordinates. It lays out
// the piece, so the view may have scrolled when it returns; callers that need viewport coordinates
// ask for TextOffset afterwards.
std::pair<QPointF, qreal> OutputView::CaretPlace(std::size_t position) {
    const std::size_t piece = pieces_.PieceAt(position);
    QTextLayout &layout = LayoutOf(piece);
    const int local = ToInt(position - pieces_.Start(piece));
    const QTextLine line = layout.lineForTextPosition(std::min(local, LengthOf(layout)));
    const int top = PieceTop(piece);
    if (!line.isValid()) return {QPointF(0, top), QFontMetrics(font()).height()};
    return {QPointF(line.cursorToX(local), top + line.y()), line.height()};
}

// The position nearest to a point in text coordinates. Above the text it is 0, and below the last
// line of the piece found it is taken on that line.
std::size_t OutputView::PositionAtText(QPointF point) {
    if (point.y() < 0) return 0;
    const auto [piece, top] = PieceAtHeight(qFloor(point.y()));
    QTextLayout &layout = LayoutOf(piece);
    const int lines = layout.lineCount();
    if (lines == 0) return pieces_.Start(piece);
    const qreal y = point.y() - top;
    int number = 0;
    while (number + 1 < lines && layout.lineAt(number).rect().bottom() <= y)
        ++number;
    const QTextLine line = layout.lineAt(number);
    int local = line.xToCursor(point.x());
    // Past the end of a line that wraps at a space, or that a line break ends: before it.
    const int lineEnd = line.textStart() + line.textLength();
    // A position at a wrap belongs to the next line, so a click right of a line would put the
    // caret one line too low. Example: "one two" wrapped after the space has its first line end at
    // 4, and the click gives 3. The last line has no next one and keeps its end.
    if (local == lineEnd && number + 1 < lines && lineEnd > line.textStart() &&
        (layout.text().at(lineEnd - 1).isSpace() ||
         layout.text().at(lineEnd - 1) == QChar::LineSeparator))
        --local;
    return pieces_.Start(piece) + static_cast<std::size_t>(local);
}

// The same for a point in viewport coordinates, as mouse events bring it; anywhere below the text
// it is the end of the text.
std::size_t OutputView::PositionAt(QPoint point) {
    const QPoint offset = TextOffset();
    const int y = point.y() - offset.y();
    if (y >= TotalHeight()) return Text().size();
    return PositionAtText(QPointF(point.x() - offset.x(), y));
}

// The rectangle of the character at a position, in viewport coordinates. At a line break, at the
// end of the text, or where the next character stands on another line, it is as wide as the caret.
QRect OutputView::CharacterRect(std::size_t position) {
    position = std::min(position, Text().size());
    const auto [place, height] = CaretPlace(position);
    qreal width = kCaretWidth;
    if (position < Text().size() && !IsLineBreak(Text()[position])) {
        const std::size_t next = CharacterAfter(Text(), position);
        const auto [after, afterHeight] = CaretPlace(next);
        // In right-to-left text the next caret stands to the left, so the distance is taken
        // without its sign.
        if (after.y() == place.y()) width = std::abs(after.x() - place.x());
        (void)afterHeight;
    }
    // Read only now, because either call of CaretPlace may have scrolled the view.
    const QPoint offset = TextOffset();
    return QRectF(place + offset, QSizeF(width, height)).toAlignedRect();
}

// The start and end of the displayed line that holds a position, with the space or break that ends
// it included. Example: a piece that starts at 100 and holds "ab" and LF gives 100 to 103, though
// its layout ends at 102.
std::pair<std::size_t, std::size_t> OutputView::LineAround(std::size_t position) {
    position = std::min(position, Text().size());
    const std::size_t piece = pieces_.PieceAt(position);
    QTextLayout &layout = LayoutOf(piece);
    const std::size_t start = pieces_.Start(piece);
    const QTextLine line =
        layout.lineForTextPosition(std::min(ToInt(position - start), LengthOf(layout)));
    if (!line.isValid()) return {position, position};
    std::size_t lineEnd = start + static_cast<std::size_t>(line.textStart() + line.textLength());
    // The piece's own line break ends its last line.
    if (line.lineNumber() + 1 == layout.lineCount()) lineEnd = pieces_.End(piece);
    return {start + static_cast<std::size_t>(line.textStart()), lineEnd};
}

// Scrolls just as far as needed to bring the caret's line into view, and not at all if it is there
// already. Example: a line from 480 to 500 in a view of 300, scrolled to 0, has its bottom at 508
// with both margins and sets the value to 208.
void OutputView::ShowPosition(std::size_t position) {
    const auto [place, height] = CaretPlace(position);
    QScrollBar *bar = verticalScrollBar();
    const int top = qFloor(place.y());
    const int bottom = qCeil(place.y() + height) + 2 * kMargin;
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

// One step right by the layout's cursor positions, so a surrogate pair or a letter with its
// combining marks is passed whole.
std::size_t OutputView::NextCharacter(std::size_t position) {
    if (position >= Text().size()) return Text().size();
    const std::size_t piece = pieces_.PieceAt(position);
    QTextLayout &layout = LayoutOf(piece);
    const int local = ToInt(position - pieces_.Start(piece));
    // The piece's own last line break is not laid out: it is one step.
    if (local >= LengthOf(layout)) return position + 1;
    return pieces_.Start(piece) + static_cast<std::size_t>(layout.nextCursorPosition(local));
}

std::size_t OutputView::PreviousCharacter(std::size_t position) {
    if (position == 0) return 0;
    // The piece of the unit before the position, so that a step back from a piece's start goes
    // into the piece before it.
    const std::size_t piece = pieces_.PieceAt(position - 1);
    QTextLayout &layout = LayoutOf(piece);
    const int local = ToInt(position - pieces_.Start(piece));
    // Only a position behind the piece's own LF lies beyond its layout; the step back over that LF
    // is one unit.
    if (local > LengthOf(layout)) return position - 1;
    return pieces_.Start(piece) + static_cast<std::size_t>(layout.previousCursorPosition(local));
}

bool OutputView::InWord(std::size_t position) const {
    // Whether `position` lies between two units of one word, where a piece may be cut when a
    // paragraph holds no space.
    const std::u16string &text = Text();
    const auto wordUnit = [](char16_t unit) { return unit != u' ' && !IsLineBreak(unit); };
    return position > 0 && position < text.size() && wordUnit(text[position - 1]) &&
           wordUnit(text[position]);
}

// A layout knows only its own piece, so a word cut by the piece's end would seem to end there. In
// that case the search goes on from the cut in the next piece. Each round moves forward, so the
// loop ends at the latest with the text.
std::size_t OutputView::NextWord(std::size_t position) {
    const std::size_t size = Text().size();
    while (position < size) {
        const std::size_t piece = pieces_.PieceAt(position);
        QTextLayout &layout = LayoutOf(piece);
        const int local = ToInt(position - pieces_.Start(piece));
        // The piece's own line break is one step, as the end of a paragraph.
        if (local >= LengthOf(layout)) return position + 1;
        const int next = layout.nextCursorPosition(local, QTextLayout::SkipWords);
        position = pieces_.Start(piece) + static_cast<std::size_t>(next);
        // A word that the piece's end cuts goes on in the next piece.
        if (next < LengthOf(layout) || position != pieces_.End(piece) || !InWord(position))
            return position;
    }
    return size;
}

// The mirror of NextWord: when the search reaches a piece's start and a word runs across it, it
// goes on in the piece before.
std::size_t OutputView::PreviousWord(std::size_t position) {
    while (position > 0) {
        const std::size_t piece = pieces_.PieceAt(position - 1);
        QTextLayout &layout = LayoutOf(piece);
        const int local = ToInt(position - pieces_.Start(piece));
        if (local > LengthOf(layout)) return position - 1;
        const int previous = layout.previousCursorPosition(local, QTextLayout::SkipWords);
        position = pieces_.Start(piece) + static_cast<std::size_t>(previous);
        if (previous > 0 || !InWord(position)) return position;
    }
    return 0;
}

std::size_t OutputView::LineStart(std::size_t position) {
    return LineAround(position).first;
}

// The end of a line that wraps is already the start of the next, so the caret stops one unit
// earlier. Example: the line "one " from 0 to 4, with more text after it, gives 3.
std::size_t OutputView::LineEnd(std::size_t position) {
    const auto [start, end] = LineAround(position);
    // Before the line break or the space it wraps at, unless it ends the text.
    if (end > start && end <= Text().size() &&
        (IsLineBreak(Text()[end - 1]) || (Text()[end - 1] == u' ' && end < Text().size())))
        return end - 1;
    return end;
}

// Finds the position some pixels away from the caret's line, up for a negative `by` and down for a
// positive one, at the column x. Measuring from the middle of the line lands inside the target
// line: from y 40 with height 20, moving by 20 looks at 70, within 60 to 80.
std::size_t OutputView::LineAbove(std::size_t position, qreal x, qreal by) {
    const auto [place, height] = CaretPlace(position);
    const qreal y = place.y() + height / 2 + by;
    if (y < 0) return 0;
    if (y >= TotalHeight()) return Text().size();
    return PositionAtText(QPointF(x, y));
}

// The word, sentence or other item around a position, from its start up to but not including its
// end, in units of the whole text.
std::pair<std::size_t, std::size_t> OutputView::ItemAround(QTextBoundaryFinder::BoundaryType type,
                                                           std::size_t position) const {
    const std::u16string &text = Text();
    position = std::min(position, text.size());
    // Looked for in a stretch around the position, grown until the item ends inside it: the
    // text may be millions of units long, its items seldom more than a few.
    for (std::size_t near = kNear;; near *= 2) {
        // Example: for position 5000 the first stretch is 2952 to 7048, the second 904 to 9096.
        const std::size_t from = position > near ? position - near : 0;
        const std::size_t to = std::min(text.size(), position + near);
        const QString stretch = ToQString(std::u16string_view(text).substr(from, to - from));
        const qsizetype at = static_cast<qsizetype>(position - from);
        QTextBoundaryFinder finder(type, stretch);
        finder.setPosition(at);
        // A position on a boundary belongs to the item that starts there, not to the one before.
        qsizetype start = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
        finder.setPosition(at);
        qsizetype end = finder.toNextBoundary();
        if (start < 0) start = 0;
        if (end < 0) end = stretch.size();
        // A boundary at the stretch's edge may come from the cut and not from the text, so it
        // counts only where the text itself ends. Once the stretch is the whole text any result
        // holds, which ends the loop.
        const bool cut = (start == 0 && from > 0) || (end == stretch.size() && to < text.size());
        if (!cut || (from == 0 && to == text.size()))
            return {from + static_cast<std::size_t>(start), from + static_cast<std::size_t>(end)};
    }
}

std::pair<std::size_t, std::size_t> OutputView::WordAround(std::size_t position) const {
    const std::u16string &text = Text();
    position = std::min(position, text.size());
    // Right after a word and before a space or the end, that word.
    const bool afterWord = position > 0 && !IsSpace(text[position - 1]) &&
                           (position == text.size() || IsSpace(text[position]));
    // Example: in "one two", position 3 stands right after "one", so unit 2 is looked up and the
    // result is 0 to 3, not the space.
    return ItemAround(QTextBoundaryFinder::Word, afterWord ? position - 1 : position);
}

// The paragraph around a position, its closing LF included. A position on an LF belongs to the
// paragraph that LF ends. Example: in "ab", LF, "cd", LF, "ef", position 3 gives 3 to 6 and
// position 2 gives 0 to 3.
std::pair<std::size_t, std::size_t> OutputView::ParagraphAround(std::size_t position) const {
    const std::u16string &text = Text();
    const std::size_t before = position > 0 ? text.rfind(u'\n', position - 1) : text.npos;
    const std::size_t start = before == text.npos ? 0 : before + 1;
    const std::size_t after = text.find(u'\n', position);
    return {start, after == text.npos ? text.size() : after + 1};
}

// Sets both ends of the selection, cut back to the text; equal ends mean just a caret, and the
// anchor may lie after it. Nothing is signalled when both stay as they were.
void OutputView::SetSelection(std::size_t anchor, std::size_t position, bool show) {
    anchor = std::min(anchor, Text().size());
    position = std::min(position, Text().size());
    // Never between the halves of a pair.
    const auto whole = [this](std::size_t at) {
        // Example: with a pair in units 4 and 5, position 5 becomes 4.
        return at > 0 && at < Text().size() && IsLowSurrogate(Text()[at]) &&
                       IsHighSurrogate(Text()[at - 1])
                   ? at - 1
                   : at;
    };
    anchor = whole(anchor);
    position = whole(position);
    // Comes before the test for a change, so a key or click that leaves the caret in place still
    // scrolls it into view.
    if (show) ShowPosition(position);
    if (anchor == anchor_ && position == position_) return;
    anchor_ = anchor;
    position_ = position;
    SelectionMoved();
}

void OutputView::selectAll() {
    wantedX_ = -1;
    // The view stays where it is instead of jumping to the caret at the end of the text.
    SetSelection(0, Text().size(), false);
}

void OutputView::copy() {
    // Without a selection the clipboard keeps what it holds.
    if (!HasSelection()) return;
    QGuiApplication::clipboard()->setText(SelectedText());
}

// Moves the caret; when selecting, the anchor stays and the selection reaches from it to the new
// place, otherwise both ends go there.
void OutputView::MoveTo(std::size_t position, bool select) {
    SetSelection(select ? anchor_ : position, position);
}

// What must follow any change of the caret or anchor. The caret is turned on at once, so it does
// not vanish in mid-blink while it moves.
void OutputView::SelectionMoved() {
    ShowCaret(true);
    viewport()->update();
    NotifySelection();
    emit selectionChanged();
}

void OutputView::NotifySelection() {
    if (!QAccessible::isActive()) return;
    if (HasSelection()) {
        // The event takes the ends in order, so the caret, which may be either of them, is set
        // separately.
        QAccessibleTextSelectionEvent event(this, ToInt(std::min(anchor_, position_)),
                                            ToInt(std::max(anchor_, position_)));
        event.setCursorPosition(ToInt(position_));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextCursorEvent event(this, ToInt(position_));
        QAccessible::updateAccessibility(&event);
    }
}

// Turns the caret on or off and restarts its blinking; without the focus it stays off.
void OutputView::ShowCaret(bool shown) {
    caretOn_ = shown && hasFocus();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one on and one off phase, so 1000 ms toggles the caret every 500. A
    // time of zero means a steady caret, with no timer.
    if (caretOn_ && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

// Handles select all, copy and the standard moves, each also in its selecting form. The key
// sequences come from the platform through Qt.
void OutputView::keyPressEvent(QKeyEvent *event) {
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        enum {
            Right,
            Left,
            NextWord,
            PreviousWord,
            LineStart,
            LineEnd,
            Start,
            End,
            Down,
            Up,
            PageDown,
            PageUp
        } where;
    };
    static const Move kMoves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Move::Right},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Move::Left},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Move::NextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Move::PreviousWord},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::LineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Move::Start},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Move::End},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::Down},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::Up},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::PageDown},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PageUp},
    };
    for (const Move &move : kMoves) {
        // Tested first, so the selecting form decides whether the anchor stays.
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.move)) continue;
        const bool vertical = move.where == Move::Down || move.where == Move::Up ||
                              move.where == Move::PageDown || move.where == Move::PageUp;
        // A move along the line gives up the remembered column; the next move up or down takes it
        // from where the caret then is.
        if (!vertical) wantedX_ = -1;
        std::size_t to = position_;
        const std::size_t selectionStart = std::min(anchor_, position_);
        const std::size_t selectionEnd = std::max(anchor_, position_);
        switch (move.where) {
        case Move::Right:
            // A selection given up ends where it ended.
            to = !select && HasSelection() ? selectionEnd : NextCharacter(position_);
            break;
        case Move::Left:
            to = !select && HasSelection() ? selectionStart : PreviousCharacter(position_);
            break;
        case Move::NextWord:
            to = NextWord(position_);
            break;
        case Move::PreviousWord:
            to = PreviousWord(position_);
            break;
        case Move::LineStart:
            to = LineStart(position_);
            break;
        case Move::LineEnd:
            to = LineEnd(position_);
            break;
        case Move::Start:
            to = 0;
            break;
        case Move::End:
            to = Text().size();
            break;
        case Move::Down:
        case Move::Up:
        case Move::PageDown:
        case Move::PageUp: {
            const auto [place, height] = CaretPlace(position_);
            // Taken only at the first of a row of vertical moves. Example: from column 120 over a
            // line only 40 wide, the caret comes back to 120 on the next long line.
            if (wantedX_ < 0) wantedX_ = place.x();
            const qreal page = viewport()->height() - 2 * kMargin;
            const qreal by = move.where == Move::Down       ? height
                             : move.where == Move::Up       ? -height
                             : move.where == Move::PageDown ? page
                                                            : -page;
            to = LineAbove(position_, wantedX_, by);
            // The view moves by the same page as the caret, which so keeps its height in the view;
            // MoveTo below then corrects only what is still out of sight.
            if (move.where == Move::PageDown || move.where == Move::PageUp)
                verticalScrollBar()->setValue(verticalScrollBar()->value() + qRound(by));
            break;
        }
        }
        // Set back after the move, so that handlers of selectionChanged cannot disturb the
        // remembered column.
        const qreal keptX = wantedX_;
        MoveTo(to, select);
        wantedX_ = keptX;
        return;
    }
    // An unhandled key goes on to the parent widget.
    event->ignore();
}

bool OutputView::event(QEvent *event) {
    // The box's own keys come to it before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
            // Accepting the override makes Qt send the key as an ordinary press, which
            // keyPressEvent then handles.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// A left press sets the caret, extends the selection with Shift, or, as the third click, selects a
// paragraph. It also starts a drag that grows by the same unit.
void OutputView::mousePressEvent(QMouseEvent *event) {
    // Other buttons leave the selection alone, so the context menu can still copy it.
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    wantedX_ = -1;
    dragging_ = true;
    dragPoint_ = point;
    // tripleClick_ runs from a double-click for the system's double-click time; a press in that
    // time and close to the same spot is the third click.
    if (tripleClick_.isActive() &&
        (point - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick_.stop();
        unit_ = Unit::Paragraph;
        dragStart_ = ParagraphAround(PositionAt(point));
        SetSelection(dragStart_.first, dragStart_.second);
        return;
    }
    const std::size_t position = PositionAt(point);
    unit_ = Unit::Character;
    if (event->modifiers() & Qt::ShiftModifier) {
        MoveTo(position, true);
    } else {
        SetSelection(position, position);
    }
    // With Shift the drag starts from the anchor kept, not from the point pressed.
    dragStart_ = {anchor_, anchor_};
}

// Selects the word under the pointer, from which a drag goes on word by word, and opens the time
// for a third click.
void OutputView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    unit_ = Unit::Word;
    dragging_ = true;
    dragStart_ = WordAround(PositionAt(point));
    SetSelection(dragStart_.first, dragStart_.second);
    tripleClick_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    tripleClickPoint_ = point;
}

// Extends the selection to the pointer, by whole words or paragraphs after a double or triple
// click.
void OutputView::DragTo(QPoint point) {
    const std::size_t position = PositionAt(point);
    if (unit_ == Unit::Character) {
        MoveTo(position, true);
        return;
    }
    const auto [start, end] =
        unit_ == Unit::Word ? WordAround(position) : ParagraphAround(position);
    // The item first clicked stays selected in both directions. Example: from a word at 10 to 14,
    // dragging back into one at 2 to 6 puts the anchor at 14 and the caret at 2; dragging on into
    // one at 18 to 23 gives 10 and 23.
    if (position < dragStart_.first)
        SetSelection(dragStart_.second, start);
    else
        SetSelection(dragStart_.first, std::max(end, dragStart_.second));
}

void OutputView::mouseMoveEvent(QMouseEvent *event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    DragTo(dragPoint_);
    // A pointer held still outside the view sends no moves, so a timer goes on scrolling until it
    // returns or the button comes up.
    if (viewport()->rect().contains(dragPoint_))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(kDragScrollInterval, this);
}

void OutputView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    dragScroll_.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Where the platform has a selection clipboard, as X11 does, the finished selection is put
    // there for pasting with the middle button.
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void OutputView::contextMenuEvent(QContextMenuEvent *event) {
    // The text box's own menu, in the words and with the shortcuts of Qt's text boxes.
    QMenu menu(this);
    // Qt's menus show the text after a tab in the shortcut column. This is display only: the keys
    // themselves are handled in keyPressEvent.
    const auto shortcut = [](QKeySequence::StandardKey key) {
        return QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    QAction *copyAction = menu.addAction(
        QIcon::fromTheme(QStringLiteral("edit-copy")),
        QCoreApplication::translate("QWidgetTextControl", "&Copy") + shortcut(QKeySequence::Copy));
    copyAction->setEnabled(HasSelection());
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    menu.addSeparator();
    QAction *selectAllAction =
        menu.addAction(QIcon::fromTheme(QStringLiteral("edit-select-all")),
                       QCoreApplication::translate("QWidgetTextControl", "Select All") +
                           shortcut(QKeySequence::SelectAll));
    selectAllAction->setEnabled(!Text().empty());
    connect(selectAllAction, &QAction::triggered, this, [this] { selectAll(); });
    // Runs until the menu closes, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

void OutputView::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    ShowCaret(true);
    viewport()->update();
}

void OutputView::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    ShowCaret(false);
    viewport()->update();
}

// Serves the three timers told apart by their id: the blinking caret, the scrolling drag and the
// wait for a third click.
void OutputView::timerEvent(QTimerEvent *event) {
    if (event->timerId() == blink_.timerId()) {
        caretOn_ = !caretOn_ && hasFocus();
        viewport()->update();
    } else if (event->timerId() == dragScroll_.timerId()) {
        QScrollBar *bar = verticalScrollBar();
        // Scrolls one line towards the side the pointer is on. The pointer has not moved but the
        // text under it has, so the drag is applied again at the same point.
        if (dragPoint_.y() < 0)
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (dragPoint_.y() >= viewport()->height())
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        DragTo(dragPoint_);
    } else if (event->timerId() == tripleClick_.timerId()) {
        // The time for a third click is over. The timer would fire again and again, so it is
        // stopped, and the next press is an ordinary one.
        tripleClick_.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}
