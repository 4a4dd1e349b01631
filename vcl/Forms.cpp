// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "FormSurface.h"
#include "FormWidget.h"

#include <cmath>

// Ties a form to its widget, client surface and components, and keeps the link between owner and
// owned forms the same on both sides. content_ is declared ahead of surface_, so it exists when
// the surface is built on it.
TForm::TForm()
    : TComponent(nullptr),
      Canvas([this](int x, int y) { return ReadPixel(x, y); }),
      widget_(new FormWidget(this)),
      content_(std::make_unique<Content>(*this)),
      surface_(std::make_unique<::ClientSurface>(*content_)) {}

void TForm::SetOwnerForm(TForm* owner) {
    if (owner_ != nullptr) std::erase(owner_->owned_, this);
    owner_ = owner;
    if (owner_ != nullptr) owner_->owned_.push_back(this);
}

TForm::~TForm() {
    SetOwnerForm(nullptr);
    // Cleared directly, since SetOwnerForm would erase from owned_ while this loop walks it.
    for (TForm* f : owned_) f->owner_ = nullptr;
    // Later components may refer to earlier ones (a spinner to its field): last created goes first.
    while (!components_.empty()) components_.pop_back();
    delete widget_;
}

QWidget* TForm::ClientWidget() const { return widget_; }

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& c : components_)
        if (c->Name() == name) return c.get();
    return nullptr;
}

TForm* TForm::Of(const QObject* widget) {
    const auto* client = dynamic_cast<const FormWidget*>(widget);
    return client != nullptr ? client->Form() : nullptr;
}

int TForm::Scale(int value) const {
    // Halves round away from zero: 10 at scale 1.25 is 12.5 and gives 13.
    return scale_ == 1.0 ? value : static_cast<int>(std::lround(value * scale_));
}
