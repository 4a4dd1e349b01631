// SPDX-License-Identifier: MIT
#pragma once
// What screen readers see of the framework's windows: the client surface with its painted
// controls as children of their own (text, links, graphics), the spinners as spin buttons of
// their field, the status bar with its panels. The widgets stay as they are; each tells here
// which framework object it shows.
class QWidget;
class TForm;
class TUpDown;
class TStatusBar;

namespace accessibility {

// Installs the factory once; later calls do nothing.
void Install();

void Describe(QWidget* widget, TForm* form);
void Describe(QWidget* widget, TUpDown* spinner);
void Describe(QWidget* widget, TStatusBar* bar);

// Names every field and list after the label beside it on its left, or else the one just above it.
void NameFieldsByLabels(TForm* form);

}  // namespace accessibility
