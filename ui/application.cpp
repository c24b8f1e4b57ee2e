#include "ui/application.h"

#include "form/languages.h"
#include "form/window_description.h"
#include "ui/exception_display.h"
#include "ui/text_io.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Every change of a large text allocates and frees texts of megabytes: the input as read,
// the result, the document's copy. By default the C library hands such blocks back to the
// system when they are freed and faults fresh pages in for the next change; keeping them in
// the process makes the next change reuse memory that is already there.
void KeepLargeBlocksForReuse() {
#if defined(__GLIBC__)
    constexpr int kMegabyte = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, 32 * kMegabyte); // the largest the library accepts
    mallopt(M_TRIM_THRESHOLD, 256 * kMegabyte);
#endif
}

} // namespace

void InitializeApplication() {
    KeepLargeBlocksForReuse();
    const QString product = ToQString(WindowCaption);
    QApplication::setApplicationName(product);
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_FILE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("invalid.quorvel.quorvel"));
    SetApplicationTitle(ToQString(ErrorBoxCaption()));

    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/quorvel-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

void ChooseLanguageOfSystem() {
    std::vector<std::string> preferred;
    for (const QString &language : QLocale::system().uiLanguages())
        preferred.push_back(language.toStdString());
    ChooseLanguage(preferred);
}
