// The faces that stand for Arial, resolved through fontconfig and measured with FreeType.
#pragma once

#include <memory>
#include <string>

#include "Error.h"
#include "FontMetrics.h"

namespace vvgron {

// Metrics of "Arial" regular and bold as fontconfig resolves them (Liberation Sans where
// Arial is not installed). Fails with a message naming the font when no usable scalable
// face is found for either style.
Result<std::shared_ptr<const FontMetrics>> LoadArialMetrics();

}  // namespace vvgron
