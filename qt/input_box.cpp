#include "qt/input_box.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>

namespace {

// The busy cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

void InputBox::insertFromMimeData(const QMimeData *source) {
    const BusyCursor busy;
    QPlainTextEdit::insertFromMimeData(source);
}

QMimeData *InputBox::createMimeDataFromSelection() const {
    // The selection as the document holds it, its paragraph separators as LF.
    QString text = textCursor().selectedText();
    for (QChar &unit : text)
        if (unit == QChar::ParagraphSeparator) unit = QLatin1Char('\n');
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}
