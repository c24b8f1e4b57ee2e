#include "ui/exception_display.h"

#include "convert/exceptions.h"
#include "ui/text_io.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <memory>
#include <utility>

namespace {

QString &Title() {
    static QString title;
    return title;
}

void PresentInMessageBox(const QString &caption, const QString &text) {
    // exec() blocks until the box is closed; the unique_ptr then deletes it, which also detaches
    // it from any parent.
    const std::unique_ptr<QMessageBox> box(
        MakeExceptionBox(caption, text, QApplication::activeWindow()));
    box->exec();
}

ExceptionPresenter &Presenter() {
    static ExceptionPresenter presenter = PresentInMessageBox;
    return presenter;
}

} // namespace

QString ExceptionDisplayText(std::u16string_view message) {
    QString text = ToQString(message);
    if (!message.empty() && message.back() > u'.') text += u'.';
    return text;
}

QString ApplicationTitle() {
    return Title();
}

void SetApplicationTitle(const QString &title) {
    Title() = title;
}

void ShowException(std::exception_ptr error) {
    // A widget that holds the mouse would keep it through the modal box.
    if (QWidget *grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

    std::u16string message;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const EAbort &) {
        return;
    } catch (const Exception &exception) {
        message = exception.Message();
    } catch (const std::exception &exception) {
        message = ToU16(QString::fromUtf8(exception.what()));
    } catch (...) {
        // Not ours and not standard: nothing to say but that it failed.
    }
    Presenter()(ApplicationTitle(), ExceptionDisplayText(message));
}

ExceptionPresenter SetExceptionPresenter(ExceptionPresenter presenter) {
    // Moved out before the slot is refilled, so the caller can pass it back later to restore it.
    ExceptionPresenter previous = std::move(Presenter());
    Presenter() = presenter ? std::move(presenter) : PresentInMessageBox;
    return previous;
}

QMessageBox *MakeExceptionBox(const QString &caption, const QString &text, QWidget *owner) {
    auto *box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}
