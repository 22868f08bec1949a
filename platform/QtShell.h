/*
 * Declares the Shell that opens addresses through Qt's desktop services.
 */
#pragma once

#include "Shell.h"

class QtShell : public Shell {
public:
    void open(const QUrl& address) override;
};
