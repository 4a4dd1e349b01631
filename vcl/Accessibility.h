// SPDX-License-Identifier: MIT
#pragma once
// What screen readers see of the framework's windows: the client surface with its painted
// controls as children of their own (text, links, graphics), the spinners as spin buttons of
// their field, the status bar with its panels. The widgets stay as they are; the framework tells
// which object each shows. Installed by the entry routine before the first form is made.
class TForm;

namespace accessibility {

// Installs the factory, and the naming of fields as each form loads, once; later calls do nothing.
void Install();

// Names every field and list after the label beside it on its left, or else the one just above it.
void NameFieldsByLabels(TForm* form);

}  // namespace accessibility
