#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string_view>

class QMessageBox;
class QWidget;

// The caption of every error box: the product name in double quotes, set at start-up.
QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

// Shows an escaped exception: EAbort is dropped; the program's exceptions show their
// message, other standard exceptions their what(), anything else an empty message.
void ShowException(std::exception_ptr error);

// Receives the caption and text of each error box. The default presenter opens the modal
// box of MakeExceptionBox; tests install a recorder. Returns the presenter it replaces;
// an empty presenter restores the default.
using ExceptionPresenter = std::function<void(const QString &caption, const QString &text)>;
ExceptionPresenter SetExceptionPresenter(ExceptionPresenter presenter);

// The error box: stop icon, one OK button, application-modal, owned by the given window.
QMessageBox *MakeExceptionBox(const QString &caption, const QString &text, QWidget *owner);
