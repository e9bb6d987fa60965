// What the fuzz targets share: a check whose failure is a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vvgron {

// Ends the run with the broken property on standard error, so that the fuzzer keeps the input.
inline void FuzzCheck(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

}  // namespace vvgron
