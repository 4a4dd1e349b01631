// SPDX-License-Identifier: MIT
// The main window as stored data: every control with every value of its layout.
#include "Unit1.h"

namespace {
// Labels draw their text without a background, in light blue.
std::vector<DescProperty> Label(const char* left, const char* top, const char* width, const char* caption) {
    // Property values are text, numbers and truth values included. Colours are written as blue,
    // green, red from the left: $00FFD288 is blue FF, green D2 and red 88, the light blue. Height
    // is fixed at 13 for one line of this font, so only position, width and caption differ between
    // labels.
    return {{"Left", left},           {"Top", top},         {"Width", width},           {"Height", "13"},
            {"Caption", caption},     {"Font.Name", "MS Sans Serif"}, {"Font.Size", "8"}, {"Font.Color", "$00FFD288"},
            {"Transparent", "True"}};
}
// The three fields share column and size and start at 255, which together make the white that
// Shape1 starts with. MaxLength leaves room for 0 to 255 but also for a number such as 300, so it
// does not enforce the channel's range. handler must be a name from TFORM1_HANDLERS.
std::vector<DescProperty> ChannelEdit(const char* top, const char* tabOrder, const char* handler) {
    return {{"Left", "152"},  {"Top", top},          {"Width", "57"},         {"Height", "19"},
            {"Text", "255"},  {"MaxLength", "3"},    {"Ctl3D", "False"},      {"TabOrder", tabOrder},
            {"OnChange", handler}};
}
// Left 209 is the channel field's 152 plus its width of 57, so the spinner touches the field's
// right edge; moving or widening the fields means changing this too. top must equal that of the
// field named in associate, and Position must match its starting text of 255.
std::vector<DescProperty> Spinner(const char* top, const char* associate) {
    return {{"Left", "209"}, {"Top", top}, {"Width", "15"}, {"Height", "19"}, {"Associate", associate},
            {"Min", "0"},    {"Max", "255"}, {"Position", "255"}, {"Wrap", "False"}, {"ArrowKeys", "True"}};
}
// Describes a menu item without children; items that open a submenu are written out in full below.
// A separator is an item with the caption "-" and no handler.
ComponentDescription Item(const char* name, const char* caption, const char* handler = nullptr) {
    ComponentDescription d{"TMenuItem", name, {{"Caption", caption}}, {}};
    // Added only when a handler is given, so separators carry no OnClick entry at all.
    if (handler != nullptr) d.Properties.push_back({"OnClick", handler});
    return d;
}
}  // namespace

// Each entry holds a class, a name, properties and nested components, which only the popup menu
// and its submenus use. Several starting values must agree: the white brush with the three 255
// fields, ItemIndex 0 with Label5's HTML, and the second status panel with the picture loaded
// first. The Items order is also the index into Notations. The layout is tied by numbers: Bevel1
// frames Image1 with one pixel on each side (7 + 523 = 8 + 521 + 1), and the status bar ends at
// the client height (367 + 19 = 386).
const FormDescription Form1Description = {
    "TForm1",
    "Form1",
    {{"Caption", "Pigmento"},
     {"ClientWidth", "540"},
     {"ClientHeight", "386"},
     {"BorderStyle", "bsToolWindow"},
     {"Position", "poScreenCenter"},
     {"Color", "$00563807"},
     {"Font.Name", "MS Sans Serif"},
     {"Font.Size", "8"},
     {"Font.Color", "clWindowText"},
     {"OnMouseMove", "FormMouseMove"}},
    {
        {"TBevel", "Bevel1", {{"Left", "7"}, {"Top", "7"}, {"Width", "523"}, {"Height", "251"}, {"Shape", "bsBox"}, {"Style", "bsLowered"}}, {}},
        {"TShape", "Shape1", {{"Left", "8"}, {"Top", "280"}, {"Width", "97"}, {"Height", "76"}, {"Shape", "stRectangle"},
                              {"Brush.Color", "clWhite"}, {"Brush.Style", "bsSolid"}, {"Pen.Color", "clBlack"},
                              {"Pen.Width", "1"}, {"Pen.Style", "psSolid"}}, {}},
        {"TImage", "Image1", {{"Left", "8"}, {"Top", "8"}, {"Width", "521"}, {"Height", "249"}, {"Stretch", "True"},
                              {"PopupMenu", "PopupMenu1"}, {"OnMouseMove", "Image1MouseMove"}, {"Picture.Data", "Spectrum"}}, {}},
        {"TLabel", "Label1", Label("112", "284", "17", "Rot"), {}},
        {"TLabel", "Label2", Label("112", "310", "23", "Gr\xFCn"), {}},
        {"TLabel", "Label3", Label("112", "339", "21", "Blau"), {}},
        {"TBevel", "Bevel2", {{"Left", "232"}, {"Top", "272"}, {"Width", "9"}, {"Height", "89"}, {"Shape", "bsLeftLine"}, {"Style", "bsRaised"}}, {}},
        {"TLabel", "Label4", Label("248", "312", "56", "Farbcode in"), {}},
        {"TLabel", "Label5", Label("312", "312", "30", "HTML"), {}},
        {"TBevel", "Bevel3", {{"Left", "8"}, {"Top", "264"}, {"Width", "521"}, {"Height", "9"}, {"Shape", "bsTopLine"}, {"Style", "bsRaised"}}, {}},
        {"TStatusBar", "StatusBar1", {{"Left", "0"}, {"Top", "367"}, {"Width", "540"}, {"Height", "19"}, {"Align", "alBottom"},
                                      {"Panels", "150:|0:Spectrum: Alle Farben"}}, {}},
        {"TEdit", "Edit1", ChannelEdit("280", "0", "Edit1Change"), {}},
        {"TEdit", "Edit2", ChannelEdit("307", "1", "Edit2Change"), {}},
        {"TEdit", "Edit3", ChannelEdit("336", "2", "Edit3Change"), {}},
        {"TComboBox", "ComboBox1", {{"Left", "248"}, {"Top", "280"}, {"Width", "161"}, {"Height", "21"}, {"Style", "csDropDownList"},
                                    {"Items", "HTML|RGB (wissenschaftl.)|C++ / Delphi|Microsoft Visual Studio"},
                                    {"ItemIndex", "0"}, {"TabOrder", "3"}, {"OnChange", "ComboBox1Change"}}, {}},
        {"TEdit", "Edit4", {{"Left", "248"}, {"Top", "336"}, {"Width", "161"}, {"Height", "19"}, {"Text", ""}, {"Ctl3D", "False"},
                            {"TabOrder", "4"}, {"OnKeyPress", "Edit4KeyPress"}}, {}},
        {"TUpDown", "UpDown1", Spinner("280", "Edit1"), {}},
        {"TUpDown", "UpDown2", Spinner("307", "Edit2"), {}},
        {"TUpDown", "UpDown3", Spinner("336", "Edit3"), {}},
        {"TButton", "Button1", {{"Left", "456"}, {"Top", "332"}, {"Width", "75"}, {"Height", "25"}, {"Caption", "Beenden"},
                                {"TabOrder", "5"}, {"OnClick", "Button1Click"}}, {}},
        {"TButton", "Button2", {{"Left", "456"}, {"Top", "280"}, {"Width", "75"}, {"Height", "25"}, {"Caption", "? Info ?"},
                                {"TabOrder", "6"}, {"OnClick", "Button2Click"}}, {}},
        {"TPopupMenu", "PopupMenu1", {}, {
            {"TMenuItem", "Spectrenauswahl1", {{"Caption", "Spectrenauswahl"}}, {
                Item("AlleFarben1", "Alle Farben", "AlleFarben1Click"),
                Item("Graustufen1", "Graustufen", "Graustufen1Click"),
                Item("N1", "-"),
                {"TMenuItem", "spezifischeAuswahl1", {{"Caption", "spezifische Auswahl"}}, {
                    Item("RotWei1", "Rot -> Wei\xDF", "RotWei1Click"),
                    Item("RotSchwarz1", "Rot -> Schwarz", "RotSchwarz1Click"),
                    Item("N2", "-"),
                    Item("GrnWei1", "Gr\xFCn -> Wei\xDF", "GrnWei1Click"),
                    Item("GrnSchwarz1", "Gr\xFCn -> Schwarz", "GrnSchwarz1Click"),
                    Item("N3", "-"),
                    Item("BlauWei1", "Blau -> Wei\xDF", "BlauWei1Click"),
                    Item("BlauSchwarz1", "Blau -> Schwarz", "BlauSchwarz1Click"),
                }},
                Item("N4", "-"),
                Item("RGB1", "RGB", "RGB1Click"),
            }},
            Item("N5", "-"),
            Item("EigenesBildladen1", "Eigenes Bild laden...", "EigenesBildladen1Click"),
        }},
        {"TOpenPictureDialog", "OpenPictureDialog1", {}, {}},
    }};
