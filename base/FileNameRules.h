#pragma once

#include <QString>

// Whether the name, with the extension appended, names a file directly inside a folder on this
// system: no separator, not "." or "..", no control character, nothing the file system refuses.
bool isPlainFileName(const QString& name, const QString& extension);
// That rule, as the user is told it.
QString plainFileNameRule(const QString& extension);
