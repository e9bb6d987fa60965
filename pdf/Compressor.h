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
    // The library and level that Encode uses: compressors of one non-empty method give equal
    // bytes for equal data, so that compressed data may be kept and written again. Empty: the
    // output may differ from call to call and is never kept.
    virtual std::string_view Method() const { return {}; }
};

}  // namespace vvgron::pdf
