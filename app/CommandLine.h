#pragma once

#include <QStringList>

#include <optional>

// The bell's own options. --help and --version are answered from the raw arguments, before a display
// is opened; whatever Qt's application did not take as its own is refused before the bell starts.
class CommandLine {
public:
    // The exit code once the help or the version is printed; nullopt when the bell is to start.
    static std::optional<int> answer(int argc, char* argv[]);
    // Exit code 2, with one line on standard error, for an option or argument the bell does not take;
    // nullopt when there is none. The arguments are those the QApplication left.
    static std::optional<int> refuseOthers(const QStringList& arguments);
};
