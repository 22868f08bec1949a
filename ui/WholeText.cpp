#include "WholeText.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace {

// The blank a line edit keeps on each side of its text, and the caret's width past its end.
constexpr int kLineEditMargin = 2;

} // namespace

int widthForWholeText(const QLineEdit& box, int leastWidth) {
    return widthForWholeText(box, box.text(), leastWidth);
}

int widthForWholeText(const QLineEdit& box, const QString& shown, int leastWidth) {
    const QStyle* style = box.style();
    const int frame =
        box.hasFrame() ? 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) : 0;
    const QMargins margins = box.textMargins();
    const int caret = style->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &box);
    // As the box lays its text out: the text's natural width rounded, and one pixel it keeps itself.
    const int text = qRound(QFontMetricsF(box.font()).horizontalAdvance(shown));
    const int needed = text + 1 + caret + 2 * kLineEditMargin + margins.left() + margins.right() + frame;
    return std::max(leastWidth, needed);
}
