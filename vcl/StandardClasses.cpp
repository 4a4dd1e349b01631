// SPDX-License-Identifier: MIT
#include "StandardClasses.h"

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ExtDlgs.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

// Ties each class name that a stored description can give to the C++ class that stands for it. The
// strings are lookup keys, so renaming a class in the code must leave its string as the
// descriptions spell it.
void RegisterStandardClasses() {
    RegisterComponentClass<TLabel>("TLabel");
    RegisterComponentClass<TEdit>("TEdit");
    RegisterComponentClass<TComboBox>("TComboBox");
    RegisterComponentClass<TButton>("TButton");
    RegisterComponentClass<TShape>("TShape");
    RegisterComponentClass<TBevel>("TBevel");
    RegisterComponentClass<TImage>("TImage");
    RegisterComponentClass<TUpDown>("TUpDown");
    RegisterComponentClass<TStatusBar>("TStatusBar");
    RegisterComponentClass<TPopupMenu>("TPopupMenu");
    RegisterComponentClass<TMenuItem>("TMenuItem");
    RegisterComponentClass<TOpenPictureDialog>("TOpenPictureDialog");
}
