// What the PDF writer compresses its streams with: the zlib format (RFC 1950) that /FlateDecode
// reads. Both editions give libdeflate (system/FlateEncoder.h); the core knows no library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/Error.h"

namespace vvgron::pdf {

class Compressor {
public:
    virtual ~Compressor() = default;
    // Replaces `out` with `data` in the zlib format. On failure `out` is left empty and the
    // error says why.
    virtual std::optional<Error> Encode(std::string_view data, std::string& out) = 0;
};

}  // namespace vvgron::pdf
