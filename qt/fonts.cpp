#include "qt/fonts.h"

#include "form/window_description.h"
#include "qt/text_io.h"

#include <QStringList>

namespace {

// The described face where it is installed, else the first of faces that draw every Greek
// letter; DejaVu Sans also draws the arrows that Liberation Sans lacks.
QFont FontOf(const Face &face) {
    QFont font;
    font.setFamilies({ToQString(face.family), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
    font.setPixelSize(face.pixelHeight);
    font.setBold(face.bold);
    return font;
}

} // namespace

QFont TahomaFont() {
    return FontOf(WindowFace);
}

QFont KeyFont() {
    return FontOf(KeyFace);
}

QFont KeySymbolFont() {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Segoe UI Symbol")});
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}
