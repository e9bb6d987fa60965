// The browser edition's compression: the page's deflate (Module.deflateSync, fflate's zlibSync)
// behind the core's compressor, called synchronously.
#pragma once

#include "pdf/Compressor.h"

namespace vvgron::web {

class JsCompressor final : public pdf::Compressor {
public:
    // Replaces `out` with what Module.deflateSync makes of `data`. Fails, with `out` empty,
    // when the module was given no deflateSync or when it throws.
    std::optional<Error> Encode(std::string_view data, std::string& out) override;
};

}  // namespace vvgron::web
