/*
 * Draws the frame and the title itself, with the frame line broken where the title stands.
 * TitleRect gives both steps the same rectangle, measured afresh from the font and the width.
 */
#include "qt/group_box.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int kTitleIndent = 8;
// Room on either side of the title where the frame line stops.
constexpr int kTitleGap = 2;

} // namespace

GroupBox::GroupBox(const QString &title, QWidget *parent)
    : QGroupBox(title, parent) {}

QRect GroupBox::TitleRect() const {
    const QFontMetrics metrics(font());
    // A box narrower than the two indents gives 0, not a negative width.
    const int widest = std::max(0, width() - 2 * kTitleIndent);
    return {kTitleIndent, 0, std::min(metrics.horizontalAdvance(title()), widest),
            metrics.height()};
}

void GroupBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect titleRect = TitleRect();
    painter.save();
    painter.setClipRegion(
        QRegion(rect()).subtracted(titleRect.adjusted(-kTitleGap, 0, kTitleGap, 0)));
    // A title 14 pixels high puts the top line at y = 7.
    qDrawShadeRect(&painter, rect().adjusted(0, titleRect.height() / 2, 0, 0), palette(), true, 1,
                   0);
    // Lifts the clip, which would otherwise hide the title.
    painter.restore();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
}
