#pragma once

#include <QPalette>

#include <initializer_list>

class QWidget;

// The widget, disabled, draws those roles in its enabled colours: it takes no input and reads as well.
void drawAsEnabled(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles);
