// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "Unit2.h"

#include "SysUtils.h"

#include "codes/ColorText.h"
#include "codes/IntegerText.h"
#include "codes/Notation.h"

// Keeps three views of one colour in step: the shape's brush, the red, green and blue fields, and
// the code in the chosen notation. Typing in a channel field updates the shape and then the code.
// A code confirmed with Enter, or a pixel picked from the picture, sets the shape first and then
// the fields, whose change handlers run the first path again. The remaining handlers load pictures
// and open or close windows.
TForm1* Form1 = nullptr;

int RedValue = 0;
int GreenValue = 0;
int BlueValue = 0;

// Both maps are keyed by the member's own name, spelt out by the macros, and must be filled before
// Load ties the form description to them.
TForm1::TForm1() {
    std::map<std::string, FieldBinder> fields;
#define BIND_COMPONENT(Type, Name) fields[#Name] = BindField(Name);
    TFORM1_COMPONENTS(BIND_COMPONENT)
#undef BIND_COMPONENT
    std::map<std::string, EventHandler> handlers;
#define BIND_HANDLER(Name, Parameters) handlers[#Name] = BindHandler(this, &TForm1::Name);
    TFORM1_HANDLERS(BIND_HANDLER)
#undef BIND_HANDLER
    Load(Form1Description, handlers, fields);
}

// --- channel fields and the code display ------------------------------------------------------

void TForm1::ShowColorCode() {
    const int index = ComboBox1->ItemIndex();
    // Without a selected notation the code display stays as it is.
    if (index < 0 || index >= static_cast<int>(Notations.size())) return;
    Edit4->SetText(Notations[static_cast<std::size_t>(index)].Write(Shape1->BrushColor()));
}

void TForm1::ChannelChange(TEdit* own) {
    // An empty own field lets the user clear it before typing a new value.
    if (own->Text().empty()) return;
    // All three fields are parsed before the shape is touched, so if a conversion throws, the
    // shape and the code keep their old colour, while channels already parsed keep their new
    // values.
    RedValue = StrToInt(Edit1->Text());
    GreenValue = StrToInt(Edit2->Text());
    BlueValue = StrToInt(Edit3->Text());
    Shape1->SetBrushColor(RGB(RedValue, GreenValue, BlueValue));
    ShowColorCode();
}

void TForm1::Edit1Change(TObject*) { ChannelChange(Edit1); }
void TForm1::Edit2Change(TObject*) { ChannelChange(Edit2); }
void TForm1::Edit3Change(TObject*) { ChannelChange(Edit3); }

void TForm1::ComboBox1Change(TObject*) {
    Label5->SetCaption(ComboBox1->Text());
    ShowColorCode();
    Edit4->SetFocus();
    Edit4->SelectAll();
}

// --- code entry -----------------------------------------------------------------------------

// Red, green and blue of the value as it stands, a system colour not resolved; each field's
// change handler runs if its text changes.
void TForm1::WriteChannels(TColor c) {
    // Each changed text runs ChannelChange, which reads all three fields, so the shape passes
    // through mixed colours: from 10,20,30 to 1,2,3 it goes by 1,20,30 and 1,2,30. The last change
    // leaves it right.
    Edit1->SetText(IntToStr(GetRValue(c)));
    Edit2->SetText(IntToStr(GetGValue(c)));
    Edit3->SetText(IntToStr(GetBValue(c)));
}

void TForm1::Edit4KeyPress(TObject*, char& Key) {
    if (Key != 13) return;
    // Called only in the branches below, where the index has already matched a notation.
    const auto read = [this] {
        return Notations[static_cast<std::size_t>(ComboBox1->ItemIndex())].Read(Edit4->Text());
    };

    if (ComboBox1->ItemIndex() == nHTML || ComboBox1->ItemIndex() == nVS) {
        // Unreadable codes in these notations are passed over without a word.
        try {
            Shape1->SetBrushColor(read());
        } catch (...) {
        }
        // Guarded apart from the shape, so a failure in one step does not skip the other.
        try {
            WriteChannels(read());
        } catch (...) {
        }
    } else if (ComboBox1->ItemIndex() == nRGB) {
        // Not guarded here: an exception from read() leaves the handler before the shape changes.
        Shape1->SetBrushColor(read());
        WriteChannels(read());
    } else if (ComboBox1->ItemIndex() == nCpp) {
        try {
            Shape1->SetBrushColor(read());
        } catch (...) {
        }
        const AnsiString text = Edit4->Text();
        // The fields follow only a "cl" name or a text of ten characters, such as 0x00FF8000; with
        // any other text they stay as they are.
        if (text.compare(0, 2, "cl") == 0) {
            try {
                WriteChannels(read());
            } catch (...) {
            }
        } else if (text.size() == 10) {  // "0x" and eight digits, as this notation writes them
            WriteChannels(read());
        }
    }
}

// --- picking from the spectrum ----------------------------------------------------------------

void TForm1::Image1MouseMove(TObject*, TShiftState Shift, int, int) {
    const int dh = Height() - ClientHeight();
    const int dw = Width() - ClientWidth();
    Image1->SetCursor(crCross);
    if (Shift.Contains(ssLeft)) {
        const TPoint p = Mouse->CursorPos();
        // Turns the cursor's screen position into a canvas position: with the cursor at X 500,
        // Left() 100 and dw 6, the column is 500 - 100 - 6 + 3 = 397.
        Shape1->SetBrushColor(Canvas.Pixels[p.X - Left() - dw + 3][p.Y - Top() - dh + 3]);
        const TPoint q = Mouse->CursorPos();
        StatusBar1->SetPanelText(0, "X: " + IntToStr(q.X - Left() - 27) + " || Y: " + IntToStr(q.Y - Top() - 47));
        WriteChannels(Shape1->BrushColor());
        // Needed even after WriteChannels: when no field's text changes, no handler runs to
        // refresh the code.
        ShowColorCode();
    }
    Edit4->SetFocus();
    Edit4->SelectAll();
}

void TForm1::FormMouseMove(TObject*, TShiftState Shift, int, int) {
    if (Shift.Contains(ssLeft)) SetCursor(crDefault);
}

// --- spectrum choice and own pictures -----------------------------------------------------

void TForm1::LoadSpectrum(const char* pathText, const char* statusText) {
    // ExtractFilePath keeps its last separator and pathText starts with another; the system takes
    // the doubled slash as one. The status text follows the load, so a load that throws leaves it
    // unchanged.
    Image1->Picture.LoadFromFile(ExtractFilePath(Application->ExeName()) + pathText);
    StatusBar1->SetPanelText(1, statusText);
}

void TForm1::AlleFarben1Click(TObject*) { LoadSpectrum("/Spectren/allefarben.jpg", "Spectrum: Alle Farben"); }
void TForm1::Graustufen1Click(TObject*) { LoadSpectrum("/Spectren/graustufen.jpg", "Spectrum: Graustufen"); }
void TForm1::RotWei1Click(TObject*) { LoadSpectrum("/Spectren/rotweiss.jpg", "Spectrum: Rot -> Wei\xDF"); }
void TForm1::RotSchwarz1Click(TObject*) { LoadSpectrum("/Spectren/rotschwarz.jpg", "Spectrum: Rot -> Schwarz"); }
// The escapes are single Windows-1252 bytes. A hex escape runs on over hex digits, and the "n"
// after \xFC ends it.
void TForm1::GrnWei1Click(TObject*) { LoadSpectrum("/Spectren/gruenweiss.jpg", "Spectrum: Gr\xFCn -> Wei\xDF"); }
void TForm1::GrnSchwarz1Click(TObject*) { LoadSpectrum("/Spectren/gruenschwarz.jpg", "Spectrum: Gr\xFCn -> Schwarz"); }
void TForm1::BlauWei1Click(TObject*) { LoadSpectrum("/Spectren/blauweiss.jpg", "Spectrum: Blau -> Wei\xDF"); }
void TForm1::BlauSchwarz1Click(TObject*) { LoadSpectrum("/Spectren/blauschwarz.jpg", "Spectrum: Blau -> Schwarz"); }
void TForm1::RGB1Click(TObject*) { LoadSpectrum("/Spectren/rgb.jpg", "Spectrum: RGB"); }

void TForm1::EigenesBildladen1Click(TObject*) {
    if (!OpenPictureDialog1->Execute()) return;
    Image1->Picture.LoadFromFile(OpenPictureDialog1->FileName());
    StatusBar1->SetPanelText(1, "Eigene Auswahl ... \"" + ExtractFileName(OpenPictureDialog1->FileName()) + "\"");
}

// --- buttons --------------------------------------------------------------------------------

void TForm1::Button1Click(TObject*) { Close(); }

void TForm1::Button2Click(TObject*) {
    Form2->Show();
    Form2->BringToFront();
}
