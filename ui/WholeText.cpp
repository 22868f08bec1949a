#include "WholeText.h"

#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace {

// The blank a line edit keeps on each side of its text, and the caret's width past its end.
constexpr int kLineEditMargin = 2;

} // namespace

int widthForWholeText(const QLineEdit& box, int leastWidth) {
    const QStyle* style = box.style();
    const int frame =
        box.hasFrame() ? 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) : 0;
    const QMargins margins = box.textMargins();
    const int caret = style->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &box);
    // One pixel more for the rounding of the text's natural width, and one the box keeps itself.
    const int needed = box.fontMetrics().horizontalAdvance(box.text()) + 2 + caret + 2 * kLineEditMargin +
                       margins.left() + margins.right() + frame;
    return std::max(leastWidth, needed);
}
