// SPDX-License-Identifier: MIT
#include "Unit2.h"

// Builds the info window from Form2Description, binding names in that data to members, and opens
// its link.
TForm2* Form2 = nullptr;

TForm2::TForm2() {
    Load(Form2Description,
         {{"Label7Click", BindHandler(this, &TForm2::Label7Click)}},
         {{"Label1", BindField(Label1)}, {"Label2", BindField(Label2)}, {"Label3", BindField(Label3)},
          {"Label4", BindField(Label4)}, {"Label5", BindField(Label5)}, {"Label6", BindField(Label6)},
          {"Label7", BindField(Label7)}});
}

// The caption doubles as the address, so changing the label's text changes what opens.
void TForm2::Label7Click(TObject*) { seams::ShellExecute("open", "http://" + Label7->Caption()); }
