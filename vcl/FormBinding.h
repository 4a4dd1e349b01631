// SPDX-License-Identifier: MIT
#pragma once
// How a form description meets the program: the component classes it may name, and the bindings
// of the form class's fields and handlers that the description's names are looked up in.
#include "Controls.h"

#include "codes/Exception.h"
#include "codes/Format.h"

#include <functional>
#include <memory>
#include <string>

class TForm;

// What a description that does not fit the program raises.
inline constexpr const char* SClassNotFound = "Class %s not found";
inline constexpr const char* SMethodNotFound = "Method %s not found";
inline constexpr const char* SInvalidEvent = "Invalid event %s = %s of %s";
inline constexpr const char* SPropertyNotFound = "Property %s of %s does not exist";
inline constexpr const char* SInvalidComponentClass = "Invalid class of component %s";

// Binds a component created from the description to the form class's own reference.
using FieldBinder = std::function<void(TComponent*)>;

template <class T>
FieldBinder BindField(T*& field) {
    return [&field](TComponent* c) {
        field = dynamic_cast<T*>(c);
        if (field == nullptr) throw Exception(Format(SInvalidComponentClass, {c ? c->Name() : std::string()}));
    };
}

template <class F>
EventHandler BindHandler(F* form, void (F::*method)(TObject*)) {
    return TNotifyEvent([form, method](TObject* s) { (form->*method)(s); });
}
template <class F>
EventHandler BindHandler(F* form, void (F::*method)(TObject*, TShiftState, int, int)) {
    return TMouseMoveEvent([form, method](TObject* s, TShiftState sh, int x, int y) { (form->*method)(s, sh, x, y); });
}
template <class F>
EventHandler BindHandler(F* form, void (F::*method)(TObject*, char&)) {
    return TKeyPressEvent([form, method](TObject* s, char& k) { (form->*method)(s, k); });
}

// The table of component classes a description may name: filled before the first form loads (by
// the entry routine, through RegisterStandardClasses), so that the form knows no control by name.
using ComponentClass = std::unique_ptr<TComponent> (*)(TForm* owner);
void RegisterComponentClass(const std::string& className, ComponentClass create);
template <class T>
void RegisterComponentClass(const std::string& className) {
    RegisterComponentClass(className, [](TForm* owner) -> std::unique_ptr<TComponent> { return std::make_unique<T>(owner); });
}
