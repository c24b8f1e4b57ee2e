#include "qt/application.h"

#include "form/languages.h"
#include "form/window_description.h"
#include "qt/exception_display.h"
#include "qt/text_io.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The locale that the program's messages follow: LC_ALL, LC_MESSAGES or LANG, the first set.
std::string MessagesLocale() {
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const QByteArray value = qgetenv(name); !value.isEmpty()) return value.toStdString();
    return "C";
}

// Whether a locale name is the C or POSIX locale's: "C", "C.UTF-8", "POSIX".
bool IsCLocale(const std::string &name) {
    const std::string language = name.substr(0, name.find_first_of("._@"));
    return language == "C" || language == "POSIX";
}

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
    // Qt takes LANGUAGE's list even in the C locale; gettext, and so the rest of the
    // desktop's programs, pass it over there, and so does the window: started with LC_ALL=C,
    // it shows its own texts whatever LANGUAGE says.
    if (IsCLocale(MessagesLocale())) {
        ChooseLanguage(std::vector<std::string>{"C"});
        return;
    }
    std::vector<std::string> preferred;
    for (const QString &language : QLocale::system().uiLanguages())
        preferred.push_back(language.toStdString());
    ChooseLanguage(preferred);
}
