// The binding's one guard: no C++ exception may reach JavaScript, where it would end the page's
// script with an error that names nothing the user can act on.
#pragma once

#include <new>
#include <string>
#include <string_view>

namespace vvgron::web {

inline constexpr std::string_view kOutOfMemoryText =
    "недостаточно памяти, чтобы выполнить действие: закройте другие вкладки и повторите его";
inline constexpr std::string_view kInternalErrorText =
    "внутренняя ошибка программы: действие не выполнено";

// Returns `body()`; when it throws, returns `failed(message)` instead, with kOutOfMemoryText for
// a failed allocation and kInternalErrorText for anything else. `failed` must not throw.
template <typename Body, typename Failed>
auto Guarded(const Body& body, const Failed& failed) -> decltype(body()) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return failed(std::string(kOutOfMemoryText));
    } catch (...) {  // a std::exception or anything else thrown: a fault of the program
        return failed(std::string(kInternalErrorText));
    }
}

}  // namespace vvgron::web
