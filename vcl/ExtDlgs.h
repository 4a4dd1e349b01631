#pragma once
// The picture-open dialog.
#include "Controls.h"

class TOpenPictureDialog : public TComponent {
public:
    using TComponent::TComponent;
    // Modal; true when the user confirmed a file, whose full path is then FileName().
    bool Execute();
    const AnsiString& FileName() const { return fileName_; }

private:
    AnsiString fileName_;
};
