#include "PageProtocol.h"

namespace PageProtocol {

Viewer viewerFor(const QUrl& address) {
    // Only a file's content may run unsandboxed; whatever else a scheme names could come from anywhere.
    return address.isLocalFile() ? Viewer::Local : Viewer::Web;
}

QByteArray openLine(const QUrl& address) {
    // Encoded, so that the address is one word whatever it holds.
    return "open " + address.toEncoded() + '\n';
}

QByteArray sizeLine(int width, int height) {
    return "size " + QByteArray::number(width) + ' ' + QByteArray::number(height) + '\n';
}

QByteArray loadedLine(bool ok, const QString& title) {
    // A title cannot break the line: it ends at the first line break.
    const QString oneLine = title.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    return "loaded " + QByteArray(ok ? "1" : "0") + ' ' + oneLine.toUtf8() + '\n';
}

std::optional<Message> parse(const QByteArray& line) {
    const QByteArray text = line.endsWith('\n') ? line.chopped(1) : line;
    // Only the first space divides, so a title keeps its own spaces.
    const qsizetype space = text.indexOf(' ');
    const QByteArray word = space < 0 ? text : text.left(space);
    const QByteArray rest = space < 0 ? QByteArray() : text.mid(space + 1);
    Message message;
    if (word == "open") {
        message.kind = Message::Kind::Open;
        message.address = QUrl::fromEncoded(rest);
        // An empty address is not valid either, so a bare "open" is refused here.
        if (!message.address.isValid()) {
            return std::nullopt;
        }
        return message;
    }
    if (word == "size") {
        const QList<QByteArray> numbers = rest.split(' ');
        bool wide = false;
        bool high = false;
        // Exactly one space is allowed: "800 600" gives two parts, "800  600" three, and is
        // refused.
        if (numbers.size() != 2) {
            return std::nullopt;
        }
        message.kind = Message::Kind::Size;
        message.width = numbers[0].toInt(&wide);
        message.height = numbers[1].toInt(&high);
        if (!wide || !high || message.width < 0 || message.height < 0) {
            return std::nullopt;
        }
        return message;
    }
    if (word == "loaded" && (rest.startsWith("1") || rest.startsWith("0")) &&
        (rest.size() == 1 || rest.at(1) == ' ')) {
        message.kind = Message::Kind::Loaded;
        message.ok = rest.startsWith('1');
        // "1 My page" gives "My page"; a lone "1" has nothing from position 2 on and gives an
        // empty title.
        message.title = QString::fromUtf8(rest.mid(2));
        return message;
    }
    return std::nullopt;
}

} // namespace PageProtocol
