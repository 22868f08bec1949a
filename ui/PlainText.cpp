#include "PlainText.h"

#include <QTextDocument>

QString plainToolTip(const QString& text) {
    // Only a text that Qt would take for markup needs its characters escaped.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}
