#include "web/binding/JsCompressor.h"

#include <emscripten.h>

namespace {

// The length of the deflated data, kept in the module until TakeDeflated copies it; -2 when
// the module has no deflateSync, -1 when it threw. A JavaScript error must not unwind
// through the C++ frames. clang-format would split JavaScript operators.
// clang-format off
EM_JS(int, DeflateInJs, (const char* data, int size), {
    try {
        if (typeof Module["deflateSync"] != "function")
            return -2;
        var out = Module["deflateSync"](HEAPU8.subarray(data, data + size));
        Module["vvgronDeflated"] = out;
        return out.length;
    } catch (e) {
        return -1;
    }
});

EM_JS(void, TakeDeflated, (char* destination), {
    HEAPU8.set(Module["vvgronDeflated"], destination);
    Module["vvgronDeflated"] = null;
});

// clang-format on

}  // namespace

namespace vvgron::web {

std::optional<Error> JsCompressor::Encode(std::string_view data, std::string& out) {
    out.clear();
    const int length = DeflateInJs(data.data(), static_cast<int>(data.size()));
    if (length == -2)
        return Error{"страница не подключила сжатие (deflateSync): PDF не записать"};
    if (length < 0)
        return Error{"не удалось сжать поток PDF"};
    out.resize(static_cast<std::size_t>(length));
    TakeDeflated(out.data());
    return std::nullopt;
}

}  // namespace vvgron::web
