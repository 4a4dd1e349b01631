// SPDX-License-Identifier: MIT
#pragma once
// The swatch, bevels and the picture: graphic controls painted into the form's surface.
#include "Controls.h"
#include "Graphics.h"

// Each control keeps its look in fields that SetProperty fills while the form loads and Paint
// reads at each rendering. Paint is handed the whole client surface, not a clipped part, so a
// control has to place itself by its bounds and stay inside them: the form works out what to
// repaint from those bounds alone.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
enum TBevelStyle { bsLowered, bsRaised };

class TShape : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TColor BrushColor() const { return brush_.Color; }
    void SetBrushColor(TColor color);
    TPen Pen;
    // A colour swatch: its colour's channels as its value.
    AccessibleFacts Accessible() const override;

    void Paint(QImage& surface) override;
    bool SetProperty(const std::string& name, const std::string& value) override;

private:
    // Private, so that a new colour comes in through SetBrushColor and the repaint is not
    // forgotten.
    TBrush brush_;
};

class TBevel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    TBevelShape Shape = bsBox;
    TBevelStyle Style = bsLowered;

    void Paint(QImage& surface) override;
    bool SetProperty(const std::string& name, const std::string& value) override;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TForm* owner);
    TPicture Picture;
    bool Stretch = false;
    AccessibleFacts Accessible() const override;

    void Paint(QImage& surface) override;
    bool SetProperty(const std::string& name, const std::string& value) override;
};
