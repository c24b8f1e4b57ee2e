#include "ui/memo_writer.h"

#include "ui/text_io.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

MemoWriter::MemoWriter(QPlainTextEdit *memo) : QObject(memo), memo_(memo) {
    connect(memo->document(), &QTextDocument::contentsChange, this, [this] {
        if (!writing_) shownKnown_ = false;
    });
}

void MemoWriter::Show(std::u16string &text, std::size_t samePrefix, std::size_t sameSuffix) {
    if (!shownKnown_) {
        shown_ = ReadText(memo_);
        shownKnown_ = true;
        samePrefix = 0;
        sameSuffix = 0;
    }
    {
        // Until the edit has gone through, what the memo shows is not known for sure.
        shownKnown_ = false;
        writing_ = true;
        struct Done {
            bool &writing;
            ~Done() { writing = false; }
        } done{writing_};
        ReplaceDifferingSpan(memo_, shown_, text, samePrefix, sameSuffix);
    }
    shown_.swap(text);
    shownKnown_ = true;

    // An edit after the caret leaves it where it was; setting it costs a layout pass.
    if (const QTextCursor caret = memo_->textCursor(); caret.position() != 0 || caret.hasSelection())
        memo_->setTextCursor(QTextCursor(memo_->document()));
    memo_->verticalScrollBar()->setValue(0);
    memo_->horizontalScrollBar()->setValue(0);
}
