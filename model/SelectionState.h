#pragma once

#include <array>
#include <cstdint>

#include "model/Catalogue.h"

namespace vvgron {

// The model's copy of the lists' checked options, entry i for parameter i.
using SelectionState = std::array<std::int8_t, kParameterCount>;

}  // namespace vvgron
