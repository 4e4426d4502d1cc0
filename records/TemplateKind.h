#pragma once
// The three template lists the key keeps in its "templates" directory: operators
// (FioTypes), wheels (WheelTypes) and assembly units (UzelTypes). The order is the
// order of the templates page's tabs.

#include <array>

enum class eTemplateKind {
    Operator,
    Wheel,
    Assembly,
};

constexpr std::array<eTemplateKind, 3> TEMPLATE_KINDS = {
    eTemplateKind::Operator,
    eTemplateKind::Wheel,
    eTemplateKind::Assembly,
};
