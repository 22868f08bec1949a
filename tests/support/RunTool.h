#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Runs a helper program (xdotool, xwininfo, ...) to its end within 30 s; its trimmed standard output, or
// nullopt when it could not run or failed.
std::optional<QString> runTool(const QString& program, const QStringList& arguments);
