#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The lines the bell and its page viewer exchange over the viewer's standard input and output, one
// message to a line in UTF-8. The viewer ends when its input ends, so it never outlives the bell.
namespace PageProtocol {

// The viewer's option that names the window its page goes into.
inline constexpr char kIntoOption[] = "--into";
// The viewer's option for an address off this computer: the engine's sandbox on, in processes of its own.
inline constexpr char kWebOption[] = "--web";

// Which viewer shows an address: the program's own files take the light one, all else the sandboxed one.
enum class Viewer { Local, Web };
Viewer viewerFor(const QUrl& address);

// To the viewer: show this address, and fill a host of this size.
QByteArray openLine(const QUrl& address);
QByteArray sizeLine(int width, int height);

// From the viewer: the page has been loaded, or failed to, with its title.
QByteArray loadedLine(bool ok, const QString& title);

struct Message {
    enum class Kind { Open, Size, Loaded };
    Kind kind = Kind::Open;
    QUrl address;
    int width = 0;
    int height = 0;
    bool ok = false;
    QString title;
};
// Nothing for a line that is none of these.
std::optional<Message> parse(const QByteArray& line);

} // namespace PageProtocol
