#pragma once

// Readies the web engine for a page inside the program's own windows, drawn through OpenGL; it must be
// called before the QApplication is made.
void prepareWebEngine();
// Readies it for the page viewer, a program that shows one page: one process, drawn in software, with
// no OpenGL library loaded. Also before the QApplication.
void prepareLightWebEngine();
