#pragma once

#include <QPlainTextEdit>

class QMimeData;

// In_Memo on Qt: the toolkit's plain text box with two things of its own.
//
// A paste (Ctrl+V, the context menu, the middle button, a drop) shows the busy cursor until
// the output is up to date: the box's change handler runs inside the paste, and a paste of
// megabytes without a line break takes the box itself seconds to lay out, which must never
// look like a hang. The step stays one synchronous step; nothing of it is put off.
//
// A copy (and a drag) hands over the selected units as the box holds them, every line break
// as LF: the toolkit's own copy turns a no-break space into a space and U+2028 into a line
// break, which the form then reads as other text than the box shows.
class InputBox : public QPlainTextEdit {
    Q_OBJECT

public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
};
