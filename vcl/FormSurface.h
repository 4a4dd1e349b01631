// SPDX-License-Identifier: MIT
#pragma once
// What a form's client surface shows: the form's colour, and its visible graphic controls in
// creation order, each painted under the dispatch guard.
#include "ClientSurface.h"
#include "Forms.h"

class TForm::Content : public SurfaceContent {
public:
    explicit Content(TForm& form) : form_(form) {}
    QRgb Background() const override;
    std::vector<QRect> Parts() override;
    void Paint(std::size_t part, QImage& surface) override;
    void PaintSharp(std::size_t part, QPainter& screen) override;
    void Painting(const std::function<void()>& paint) override;

private:
    TForm& form_;
    std::vector<TGraphicControl*> painted_;  // the controls of the last Parts, in its order
};
