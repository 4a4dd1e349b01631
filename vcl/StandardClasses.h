// SPDX-License-Identifier: MIT
#pragma once
// The framework's component classes, registered by name for the stored descriptions.

// Registers every control, menu and dialog class; calling it again changes nothing.
void RegisterStandardClasses();
