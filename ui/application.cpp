#include "ui/application.h"

#include "ui/exception_display.h"

#include <QApplication>
#include <QIcon>

void InitializeApplication() {
    const QString product = QStringLiteral("Quorvel");
    QApplication::setApplicationName(product);
    QApplication::setApplicationVersion(QStringLiteral("1.1.0.0"));
    QApplication::setDesktopFileName(QStringLiteral("quorvel"));
    SetApplicationTitle(u'"' + product + u'"');

    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/quorvel-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}
