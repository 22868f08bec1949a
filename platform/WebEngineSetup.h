#pragma once

// Readies the web engine; it must be called before the QApplication is made.
void prepareWebEngine();
