// SPDX-License-Identifier: MIT
#pragma once
// Stored window descriptions: every control with every value of its layout, kept as data.
#include <string>
#include <vector>

struct DescProperty {
    std::string Name;
    std::string Value;
};

struct ComponentDescription {
    std::string ClassName;
    std::string Name;
    std::vector<DescProperty> Properties;
    std::vector<ComponentDescription> Children;  // menu items of a menu
};

struct FormDescription {
    std::string ClassName;
    std::string Name;
    std::vector<DescProperty> Properties;
    std::vector<ComponentDescription> Components;  // in creation order
};
