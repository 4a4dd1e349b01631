// SPDX-License-Identifier: MIT
// A form built from its description: the component classes by name, the properties and events
// of the form and each component, the fields bound, the tab order.
#include "Forms.h"

#include "FormWidget.h"
#include "PictureResources.h"
#include "QtText.h"
#include "WindowFont.h"

#include <algorithm>
#include <set>

namespace {
std::map<std::string, ComponentClass>& ComponentClasses() {
    static std::map<std::string, ComponentClass> classes;
    return classes;
}
std::vector<std::function<void(TForm&)>>& LoadedObservers() {
    static std::vector<std::function<void(TForm&)>> observers;
    return observers;
}
}  // namespace

void RegisterComponentClass(const std::string& className, ComponentClass create) { ComponentClasses()[className] = create; }

void TForm::AddLoadedObserver(std::function<void(TForm&)> observer) { LoadedObservers().push_back(std::move(observer)); }

std::unique_ptr<TComponent> TForm::Create(const ComponentDescription& d) {
    const auto found = ComponentClasses().find(d.ClassName);
    if (found == ComponentClasses().end()) throw Exception(Format(SClassNotFound, {d.ClassName}));
    return found->second(this);
}

namespace {

// A stretched picture of the description starts its decoding now, on a thread of its own,
// while the controls are made; its first drawing then finds it done.
void PrepareStretchedPictures(const TForm& form, const std::vector<ComponentDescription>& components) {
    for (const auto& d : components) {
        std::string picture, width, height;
        bool stretch = false;
        for (const auto& p : d.Properties) {
            if (p.Name == "Picture.Data") picture = p.Value;
            else if (p.Name == "Stretch") stretch = DescBool(p.Value);
            else if (p.Name == "Width") width = p.Value;
            else if (p.Name == "Height") height = p.Value;
        }
        if (!picture.empty() && stretch && !width.empty() && !height.empty())
            PreparePictureResource(picture, QSize(form.Scale(DescInt(width)), form.Scale(DescInt(height))));
        PrepareStretchedPictures(form, d.Children);
    }
}

}  // namespace

void TForm::Load(const FormDescription& description, const std::map<std::string, EventHandler>& handlers,
                 const std::map<std::string, FieldBinder>& fields) {
    SetName(description.Name);
    // The form's own font first: the layout scales by its text height.
    for (const auto& p : description.Properties) SetFontProperty(Font, p.Name, p.Value);
    // The layout was designed for a text height of 13 pixels; at any other height everything
    // scales with the text.
    const int textHeight = window_font::LayoutTextHeight(Font);
    scale_ = textHeight == 13 ? 1.0 : textHeight / 13.0;
    ApplyProperties(this, description.Properties, handlers);
    PrepareStretchedPictures(*this, description.Components);

    // Create everything first: properties may name a component created later (a popup menu).
    std::vector<std::pair<TComponent*, const ComponentDescription*>> created;
    std::function<void(const ComponentDescription&, TComponent*)> create = [&](const ComponentDescription& d, TComponent* parent) {
        auto component = Create(d);
        component->SetName(d.Name);
        TComponent* raw = component.get();
        components_.push_back(std::move(component));
        created.emplace_back(raw, &d);
        raw->JoinForm(graphics_, winControls_);
        if (parent != nullptr) parent->AddChild(raw);
        for (const auto& child : d.Children) create(child, raw);
    };
    for (const auto& d : description.Components) create(d, nullptr);
    for (auto& [component, d] : created) ApplyProperties(component, d->Properties, handlers);
    for (auto& [component, d] : created) component->Loaded();
    // Every field the class declares is bound, each to the one component of its name: a
    // description without it, or with two of that name, is an error, never a field left empty.
    std::set<std::string> bound;
    for (auto& [component, d] : created) {
        const auto field = fields.find(component->Name());
        if (field == fields.end()) continue;
        if (!bound.insert(field->first).second) throw Exception(Format(SDuplicateName, {field->first}));
        field->second(component);
    }
    for (const auto& [name, binder] : fields)
        if (bound.count(name) == 0) throw Exception(Format(SFieldWithoutComponent, {name, Name()}));

    // The tab order: windowed tab stops by TabOrder, wrapping from the last to the first.
    std::vector<TWinControl*> stops;
    for (TWinControl* w : winControls_)
        if (w->TabStop()) stops.push_back(w);
    std::stable_sort(stops.begin(), stops.end(), [](TWinControl* a, TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
    for (auto* w : winControls_) w->Widget()->raise();
    for (const auto& observer : LoadedObservers()) observer(*this);
    Invalidate();
}

void TForm::ApplyProperties(TComponent* component, const std::vector<DescProperty>& props,
                            const std::map<std::string, EventHandler>& handlers) {
    for (const auto& p : props) {
        if (p.Name.rfind("On", 0) == 0) {
            const auto h = handlers.find(p.Value);
            if (h == handlers.end()) throw Exception(Format(SMethodNotFound, {p.Value}));
            const bool bound = component->SetEvent(p.Name, h->second);
            if (!bound) throw Exception(Format(SInvalidEvent, {p.Name, p.Value, component->Name()}));
            continue;
        }
        if (!component->SetProperty(p.Name, p.Value))
            throw Exception(Format(SPropertyNotFound, {p.Name, component->Name()}));
    }
}

bool TForm::SetEvent(const std::string& name, const EventHandler& handler) {
    return name == "OnMouseMove" && BindEvent(OnMouseMove, handler);
}

bool TForm::SetProperty(const std::string& name, const std::string& value) {
    if (SetFontProperty(Font, name, value)) return true;
    if (name == "Caption") {
        caption_ = value;
        widget_->setWindowTitle(ToQString(value));
    } else if (name == "ClientWidth") SetClientSize(Scale(DescInt(value)), clientHeight_);
    else if (name == "ClientHeight") SetClientSize(clientWidth_, Scale(DescInt(value)));
    else if (name == "Color") color_ = DescColor(value);
    else if (name == "Position") position_ = value == "poScreenCenter" ? poScreenCenter : poDesigned;
    else if (name == "BorderStyle") toolWindow_ = value == "bsToolWindow";
    else if (name == "FormStyle") stayOnTop_ = value == "fsStayOnTop";
    else return false;
    return true;
}
