#pragma once

#include <QString>

// A tool tip showing text a user typed as typed: a tool tip that looks like markup is read as markup.
QString plainToolTip(const QString& text);
