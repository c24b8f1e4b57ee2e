#pragma once

#include <QObject>

#include <string>

class QPlainTextEdit;

// Keeps a read-only memo showing whole results that are recomputed on every change, at the
// cost of what changed: it remembers the text it last wrote, so it never reads the document
// back, and it edits only the span that differs. Anything else that edits the document makes
// it read the text again before its next write. It lives as a child of its memo.
class MemoWriter : public QObject {
public:
    explicit MemoWriter(QPlainTextEdit *memo);

    // Shows `text` as a whole-text replace would leave the memo: that text, the caret at the
    // start and the view at the top. Afterwards `text` holds the previous text, whose storage
    // the caller can fill with the next result. A caller that knows how many units at the
    // start and end are the same as in the text it gave last time says so, and they are not
    // compared; the count is ignored when something else has edited the memo since.
    void Show(std::u16string &text, std::size_t samePrefix = 0, std::size_t sameSuffix = 0);

private:
    QPlainTextEdit *memo_;
    std::u16string shown_;
    bool shownKnown_ = false;
    bool writing_ = false;
};
