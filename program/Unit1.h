// SPDX-License-Identifier: MIT
#pragma once
// The main window: the spectrum, the swatch, the channel fields and the code field.
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ExtDlgs.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

// The components, in the order the class declares them.
#define TFORM1_COMPONENTS(X)                                                                                      \
    X(TShape, Shape1) X(TImage, Image1) X(TStatusBar, StatusBar1) X(TLabel, Label1) X(TLabel, Label2)            \
    X(TLabel, Label3) X(TBevel, Bevel2) X(TEdit, Edit1) X(TEdit, Edit2) X(TEdit, Edit3) X(TComboBox, ComboBox1) \
    X(TLabel, Label4) X(TLabel, Label5) X(TEdit, Edit4) X(TBevel, Bevel1) X(TUpDown, UpDown1)                    \
    X(TUpDown, UpDown2) X(TUpDown, UpDown3) X(TPopupMenu, PopupMenu1) X(TMenuItem, Spectrenauswahl1)             \
    X(TMenuItem, AlleFarben1) X(TMenuItem, Graustufen1) X(TMenuItem, N1) X(TMenuItem, spezifischeAuswahl1)       \
    X(TMenuItem, RotWei1) X(TMenuItem, RotSchwarz1) X(TMenuItem, N2) X(TMenuItem, GrnWei1)                       \
    X(TMenuItem, GrnSchwarz1) X(TMenuItem, N3) X(TMenuItem, BlauWei1) X(TMenuItem, BlauSchwarz1)                 \
    X(TMenuItem, N4) X(TMenuItem, RGB1) X(TMenuItem, N5) X(TMenuItem, EigenesBildladen1)                         \
    X(TOpenPictureDialog, OpenPictureDialog1) X(TButton, Button1) X(TButton, Button2) X(TBevel, Bevel3)

// The event handlers, in the order the class declares them, each with its parameters: this list
// declares them and binds them by name.
#define TFORM1_HANDLERS(X)                                                                  \
    X(Image1MouseMove, (TObject * Sender, TShiftState Shift, int X, int Y))                \
    X(ComboBox1Change, (TObject * Sender))                                                  \
    X(FormMouseMove, (TObject * Sender, TShiftState Shift, int X, int Y))                  \
    X(Edit1Change, (TObject * Sender)) X(Edit2Change, (TObject * Sender))                   \
    X(Edit3Change, (TObject * Sender)) X(Graustufen1Click, (TObject * Sender))              \
    X(AlleFarben1Click, (TObject * Sender)) X(BlauWei1Click, (TObject * Sender))            \
    X(BlauSchwarz1Click, (TObject * Sender)) X(RotSchwarz1Click, (TObject * Sender))        \
    X(GrnSchwarz1Click, (TObject * Sender)) X(RotWei1Click, (TObject * Sender))             \
    X(GrnWei1Click, (TObject * Sender)) X(RGB1Click, (TObject * Sender))                    \
    X(EigenesBildladen1Click, (TObject * Sender)) X(Button1Click, (TObject * Sender))       \
    X(Edit4KeyPress, (TObject * Sender, char& Key)) X(Button2Click, (TObject * Sender))

class TForm1 : public TForm {
public:
#define DECLARE_COMPONENT(Type, Name) Type* Name = nullptr;
    TFORM1_COMPONENTS(DECLARE_COMPONENT)
#undef DECLARE_COMPONENT

#define DECLARE_HANDLER(Name, Parameters) void Name Parameters;
    TFORM1_HANDLERS(DECLARE_HANDLER)
#undef DECLARE_HANDLER

    TForm1();

    // Writes the current colour's code into Edit4 in the chosen notation.
    void ShowColorCode();

private:
    // own is the field whose text changed. While it is empty nothing is parsed, and swatch and
    // code keep the last colour.
    void ChannelChange(TEdit* own);
    // Sets red, green and blue in turn, so ChannelChange can run up to three times in one call.
    void WriteChannels(TColor c);
    // pathText is appended to the program's own directory; statusText goes to the second status
    // panel.
    void LoadSpectrum(const char* pathText, const char* statusText);
};

// Null until ProgramMain has the application create the form.
extern TForm1* Form1;
// A namespace-scope const is local to its source file by default; this declaration, seen before
// the definition, is what lets the constructor's file link to it.
extern const FormDescription Form1Description;

// What the channel change handlers last parsed, unreduced.
extern int RedValue;
extern int GreenValue;
extern int BlueValue;
