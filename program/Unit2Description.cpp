// SPDX-License-Identifier: MIT
// The info window as stored data.
#include "Unit2.h"

namespace {
// Gives one label's properties as name and value strings. The colour comes before the size in the
// parameters, and every parameter is a const char*, so swapped arguments still compile. The fixed
// Color equals the form's own Color, which lets the label's background merge with the window;
// change the two together.
std::vector<DescProperty> Text(const char* left, const char* top, const char* caption, const char* color,
                               const char* size, const char* style = "[]") {
    return {{"Left", left}, {"Top", top}, {"Caption", caption}, {"Font.Name", "MS Sans Serif"}, {"Font.Size", size},
            {"Font.Color", color}, {"Font.Style", style}, {"Color", "$00563807"}};
}
// Takes the properties from Text and appends a fixed size. With Left 8 and Width 345 the line ends
// at 353, inside the form's ClientWidth of 360.
std::vector<DescProperty> Divider() {
    auto properties = Text("8", "88", "-------------------------------------------------------------------------------------------------------------------", "$00FFD288", "12", "[fsBold]");
    properties.insert(properties.end(), {{"AutoSize", "False"}, {"Width", "345"}, {"Height", "20"}});
    return properties;
}
}  // namespace

// Has external linkage only because Unit2.h declares it extern; a namespace-scope const is
// otherwise local to its file. Text and Divider run during static initialisation, so no static
// initialiser elsewhere may rely on this object. Label names and "Label7Click" are plain strings
// that match members of TForm2, and the compiler does not notice when one side is renamed.
const FormDescription Form2Description = {
    "TForm2",
    "Form2",
    {{"Caption", "Info"},
     {"ClientWidth", "360"},
     {"ClientHeight", "148"},
     {"BorderStyle", "bsToolWindow"},
     {"FormStyle", "fsStayOnTop"},
     {"Position", "poScreenCenter"},
     {"Color", "$00563807"},
     {"Font.Name", "MS Sans Serif"},
     {"Font.Size", "8"},
     {"Font.Color", "clWindowText"}},
    {
        {"TLabel", "Label1", Text("8", "8", "Pigmento -------------------------------------", "$00E3A65B", "12", "[fsBold]"), {}},
        {"TLabel", "Label2", Text("16", "40", "Version:", "$00E3A65B", "8"), {}},
        {"TLabel", "Label3", Text("16", "64", "Autor:", "$00E3A65B", "8"), {}},
        {"TLabel", "Label4", Text("80", "40", "1.0", "$00F3DCBE", "8"), {}},
        {"TLabel", "Label5", Text("80", "64", "Velmora", "$00F3DCBE", "8"), {}},
        // The divider's 115 hyphens are 345 pixels in the face the layout was drawn with; this
        // face's 12-point hyphen is 5 pixels wide, so the line is held to that width.
        {"TLabel", "Label6", Divider(), {}},
        {"TLabel", "Label7", {{"Left", "8"}, {"Top", "112"}, {"Width", "345"}, {"Height", "25"}, {"AutoSize", "False"},
                              {"Alignment", "taCenter"}, {"Transparent", "True"}, {"Caption", "www.velmora.example"},
                              {"Font.Name", "MS Sans Serif"}, {"Font.Size", "14"}, {"Font.Color", "$00E3A65B"},
                              {"Font.Style", "[fsBold,fsUnderline]"}, {"Cursor", "crHandPoint"}, {"OnClick", "Label7Click"}}, {}},
    }};
