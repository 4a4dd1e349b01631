// SPDX-License-Identifier: MIT
#pragma once
// The info window: name, version, author and a link to the author's web page.
#include "Forms.h"
#include "StdCtrls.h"

class TForm2 : public TForm {
public:
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;

    void Label7Click(TObject* Sender);

    TForm2();
};

extern TForm2* Form2;
extern const FormDescription Form2Description;
