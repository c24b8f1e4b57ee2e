#include "qt/application.h"
#include "qt/exception_display.h"
#include "qt/qt_window.h"

#include <QApplication>

#include <exception>

// The window program reads no command line of its own; QApplication takes only the
// toolkit's options (such as -platform). Every outcome ends with exit code 0.
int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    try {
        ChooseLanguageOfSystem();
        InitializeApplication();
        QtWindow form;
        form.show();
        QApplication::exec();
    } catch (...) {
        ShowException(std::current_exception());
    }
    return 0;
}
