/*
 * Answers assistive technology's questions about an OutputView straight from the view, keeping no
 * copy of its text, caret or selection. Qt counts offsets in int and the view in std::size_t, so
 * Offset clamps what comes in and ToInt saturates what goes out. The calls for text at, before and
 * after an offset share Around, which finds the bounds of a unit, and Span, which reports them
 * with their text. The factory at the end must be installed before Qt can make these objects.
 */
#include "qt/output_view_accessible.h"

#include "qt/output_view.h"
#include "qt/text_io.h"
#include "utf/utf.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Saturates at INT_MAX, so a position in a huge text never turns into a negative offset.
int ToInt(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, INT_MAX));
}

class OutputViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is that of an editable text; state() adds that it is read-only.
    explicit OutputViewAccessible(OutputView *view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        // The base class does not know of the text interface added here. The cast above matters
        // too: with two base classes, the interface's address can differ from that of the object.
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return View()->toPlainText();
        return QAccessibleWidget::text(type);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        // Both offsets are already 0 here, which is the answer when nothing is selected. A
        // selection made backwards has its anchor last, so anchor 9 and caret 4 are reported as 4
        // to 9.
        if (selectionIndex != 0 || !View()->HasSelection()) return;
        *startOffset = ToInt(std::min(View()->Anchor(), View()->Position()));
        *endOffset = ToInt(std::max(View()->Anchor(), View()->Position()));
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        // The view holds one selection, so adding one replaces it.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        // Collapses the selection onto the caret, which stays where it is.
        if (selectionIndex == 0) View()->SetSelection(View()->Position(), View()->Position());
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex != 0) return;
        // The start becomes the anchor and the end the caret, which is scrolled into view.
        View()->SetSelection(Offset(startOffset), Offset(endOffset));
    }
    int cursorPosition() const override { return ToInt(View()->Position()); }
    void setCursorPosition(int position) override {
        View()->SetSelection(Offset(position), Offset(position));
    }

    QString text(int startOffset, int endOffset) const override {
        const std::size_t start = Offset(startOffset);
        // A reversed range gives an empty text: for 5 and 2 both ends become 5, where the unsigned
        // end - start would wrap around.
        const std::size_t end = std::max(start, Offset(endOffset));
        return ToQString(std::u16string_view(View()->Text()).substr(start, end - start));
    }
    int characterCount() const override { return ToInt(View()->Text().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override {
        const auto [start, end] = Around(Offset(offset), boundaryType);
        return Span(start, end, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override {
        const std::size_t start = Around(Offset(offset), boundaryType).first;
        // NoBoundary takes the whole text as one unit, so nothing lies before it.
        if (start == 0 || boundaryType == QAccessible::NoBoundary)
            return Span(0, 0, startOffset, endOffset);
        // The unit before is the one holding the last position ahead of this one. By paragraph in
        // "ab\ncd", offset 4 has its start at 3, and Around(2) gives 0 to 3.
        const auto [before, end] = Around(start - 1, boundaryType);
        return Span(before, std::min(end, start), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override {
        const std::size_t size = View()->Text().size();
        const std::size_t end = Around(Offset(offset), boundaryType).second;
        if (end >= size || boundaryType == QAccessible::NoBoundary)
            return Span(size, size, startOffset, endOffset);
        // The next unit starts where this one ends; the max below keeps the two from overlapping.
        const auto [start, after] = Around(end, boundaryType);
        return Span(std::max(start, end), after, startOffset, endOffset);
    }

    QRect characterRect(int offset) const override {
        const QRect inView = View()->CharacterRect(Offset(offset));
        // Moving to screen coordinates only shifts the rectangle, so its size is kept.
        return QRect(View()->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }
    int offsetAtPoint(const QPoint &point) const override {
        const QPoint inView = View()->viewport()->mapFromGlobal(point);
        // PositionAt gives the nearest position even for a point elsewhere, so points outside the
        // viewport are turned away first.
        if (!View()->viewport()->rect().contains(inView)) return -1;
        return ToInt(View()->PositionAt(inView));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // The start is shown last, so it is the end in view when the range is too long to fit.
        View()->ShowPosition(Offset(endIndex));
        View()->ShowPosition(Offset(startIndex));
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        // One run of plain text without attributes of its own.
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

private:
    OutputView *View() const { return static_cast<OutputView *>(widget()); }

    // The text's size is itself a valid offset, the caret's place after the last unit.
    std::size_t Offset(int offset) const {
        return offset < 0 ? 0 : std::min(static_cast<std::size_t>(offset), View()->Text().size());
    }

    // Needs start <= end <= the text's size, as substr throws when start lies beyond the text.
    QString Span(std::size_t start, std::size_t end, int *startOffset, int *endOffset) const {
        *startOffset = ToInt(start);
        *endOffset = ToInt(end);
        return ToQString(std::u16string_view(View()->Text()).substr(start, end - start));
    }

    // The character, word, sentence, line or paragraph that `offset` lies in.
    std::pair<std::size_t, std::size_t> Around(std::size_t offset,
                                               QAccessible::TextBoundaryType type) const {
        const std::u16string &text = View()->Text();
        switch (type) {
        case QAccessible::CharBoundary:
            // At the end of the text the character is empty.
            return {offset, offset < text.size() ? CharacterAfter(text, offset) : offset};
        case QAccessible::WordBoundary:
            return View()->ItemAround(QTextBoundaryFinder::Word, offset);
        case QAccessible::SentenceBoundary:
            return View()->ItemAround(QTextBoundaryFinder::Sentence, offset);
        case QAccessible::LineBoundary:
            return View()->LineAround(offset);
        case QAccessible::ParagraphBoundary: {
            // Searching from offset - 1 counts a line feed as part of the paragraph it ends: in
            // "ab\ncd", offset 2 gives 0 to 3 and offset 3 gives 3 to 5. At offset 0 the
            // subtraction would wrap around.
            const std::size_t before = offset > 0 ? text.rfind(u'\n', offset - 1) : text.npos;
            const std::size_t after = text.find(u'\n', offset);
            return {before == text.npos ? 0 : before + 1,
                    after == text.npos ? text.size() : after + 1};
        }
        case QAccessible::NoBoundary:
            break;
        }
        return {0, text.size()};
    }
};

QAccessibleInterface *MakeOutputViewAccessible(const QString &, QObject *object) {
    // Qt asks the factory about objects of other classes too; null leaves those to other
    // factories. This check is what makes the static_cast in View() valid.
    auto *view = qobject_cast<OutputView *>(object);
    return view != nullptr ? new OutputViewAccessible(view) : nullptr;
}

} // namespace

void InstallOutputViewAccessible() {
    // The static's initialiser runs on the first call only; the comma gives it a value, as
    // installFactory returns none.
    [[maybe_unused]] static const bool installed =
        (QAccessible::installFactory(&MakeOutputViewAccessible), true);
}
