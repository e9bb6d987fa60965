// The check of a function's stated precondition. A broken precondition is a programming
// error, never the user's input: the user's input is refused with an Error before it gets
// that far. With VVGRON_CHECKS set (the dev, ci, asan, fuzz and coverage presets) a broken one
// prints its condition and place to standard error and aborts; without it (release) the
// condition is compiled but not evaluated. In a constant expression a broken check does not
// compile.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vvgron::check_detail {

// Reports the broken condition and ends the program. Not constexpr, so that a broken check
// in a constant expression stops the compilation.
[[noreturn]] inline void PreconditionBroken(const char* condition, const char* file,
                                            int line) noexcept {
    std::fprintf(stderr, "%s:%d: precondition broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace vvgron::check_detail

#if defined(VVGRON_CHECKS) && VVGRON_CHECKS
#define VVGRON_EXPECTS(condition)       \
    ((condition) ? static_cast<void>(0) \
                 : ::vvgron::check_detail::PreconditionBroken(#condition, __FILE__, __LINE__))
#else
// Unevaluated, so that the condition still compiles and its names count as used.
#define VVGRON_EXPECTS(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
