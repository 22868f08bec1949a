#pragma once

// Readies the web engine for a page inside the program's own windows, drawn through OpenGL; it must be
// called before the QApplication is made.
void prepareWebEngine();
// Readies it for the page viewer of the program's own pages: one process, drawn in software, with no
// OpenGL library loaded. Also before the QApplication.
void prepareLightWebEngine();
// Readies it for the page viewer of a web address: drawn in software as the light one, but the page runs
// in processes of the engine's own, inside its sandbox. Also before the QApplication.
void prepareSandboxedWebEngine();
