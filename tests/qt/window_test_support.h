#pragma once

#include "qt/exception_display.h"
#include "qt/output_view.h"
#include "qt/qt_window.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

// A fresh main window, shown and exposed, as every window test starts; null when it never
// reached the screen.
inline std::unique_ptr<QtWindow> ShowNewForm() {
    auto form = std::make_unique<QtWindow>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
    return form;
}

// Types text as a keyboard with that layout would: one key press and release per character,
// carrying the character. QTest::keyClicks cannot, as it narrows every character to Latin-1.
inline void TypeText(QWidget *widget, const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
}

// A left click into a text box lands on its viewport, as the mouse's would.
inline void ClickInto(QAbstractScrollArea *box) {
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier,
                      box->viewport()->rect().center());
}

// Records every error box that would have been shown, for as long as it lives.
class ExceptionRecorder {
public:
    ExceptionRecorder() {
        previous_ = SetExceptionPresenter([this](const QString &caption, const QString &text) {
            shown.append({caption, text});
        });
    }
    ~ExceptionRecorder() { SetExceptionPresenter(previous_); }
    ExceptionRecorder(const ExceptionRecorder &) = delete;
    ExceptionRecorder &operator=(const ExceptionRecorder &) = delete;

    // Caption and text of each box, in order.
    QList<QPair<QString, QString>> shown;

private:
    ExceptionPresenter previous_;
};
