#pragma once
// The controls of the input window's nine pages: designer name, parent, caption,
// box at the 800 x 600 design, font and start state; and the number fields with
// their key filters and spin buttons.
#include <span>

#include "platform/qt/FormLayout.h"
#include "platform/qt/NumberEdit.h"

namespace vetrix {

// Every control of the pages, parents first. Parents "TabSheet1" .. "TabSheet9".
std::span<const TControlBox> InputDataControls();

// One number field: its edit, key filter, spin button, step and down rule.
struct TInputNumberField {
  const char* edit;
  NumberKind kind;
  const char* spin;
  double step;
  SpinRule down;
};
std::span<const TInputNumberField> InputDataNumberFields();

}  // namespace vetrix
