#include "ui/fonts.h"

#include <QStringList>

QFont TahomaFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
    font.setPixelSize(11);
    return font;
}

QFont KeyFont() {
    // DejaVu Sans, among the fallbacks, draws the arrows that Liberation Sans lacks.
    QFont font = TahomaFont();
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

QFont KeySymbolFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Segoe UI Symbol")});
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}
