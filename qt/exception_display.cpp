/*
 * Turns an escaped exception into a caption and a text and hands both to a replaceable presenter,
 * by default a modal message box. The title and the presenter are shared by the whole process. The
 * title is empty until it is set, so setting it has to come before the first error.
 */
#include "qt/exception_display.h"

#include "form/exception_text.h"
#include "qt/text_io.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

QString &Title() {
    static QString title;
    return title;
}

void PresentInMessageBox(const QString &caption, const QString &text) {
    // Whoever calls MakeExceptionBox deletes the box; here that happens once exec() has returned.
    const std::unique_ptr<QMessageBox> box(
        MakeExceptionBox(caption, text, QApplication::activeWindow()));
    box->exec();
}

ExceptionPresenter &Presenter() {
    static ExceptionPresenter presenter = PresentInMessageBox;
    return presenter;
}

} // namespace

QString ApplicationTitle() {
    return Title();
}

void SetApplicationTitle(const QString &title) {
    Title() = title;
}

void ShowException(std::exception_ptr error) {
    // A widget that holds the mouse would keep it through the modal box.
    if (QWidget *grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

    // No text means that the exception is dropped without a box.
    const std::optional<std::u16string> text = ExceptionBoxText(std::move(error));
    if (text) Presenter()(ApplicationTitle(), ToQString(*text));
}

ExceptionPresenter SetExceptionPresenter(ExceptionPresenter presenter) {
    ExceptionPresenter previous = std::move(Presenter());
    // Calling an empty std::function throws std::bad_function_call, so the default takes its
    // place.
    Presenter() = presenter ? std::move(presenter) : PresentInMessageBox;
    return previous;
}

QMessageBox *MakeExceptionBox(const QString &caption, const QString &text, QWidget *owner) {
    auto *box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}
