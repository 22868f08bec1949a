#pragma once

#include <QUrl>

// The desktop's opening of an address with the program the user chose for it, normally the web browser.
class Shell {
public:
    virtual ~Shell() = default;

    // Returns at once; an address nothing can open is dropped without a word.
    virtual void open(const QUrl& address) = 0;
};
