// Flate compression of stream data with libdeflate: the one place that knows the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/Error.h"
#include "pdf/Compressor.h"

struct libdeflate_compressor;

namespace vvgron::pdf {

// The compression level of every stream. libdeflate's fastest level: a questionnaire's file
// comes out about 1 % larger than at level 6, where the whole save takes 40 % longer.
inline constexpr int kFlateLevel = 1;
static_assert(kFlateLevel == 1, "FlateEncoder::Method names the level");

// Compresses whole buffers with the calling thread's one compressor, which is set up on the
// first use and kept for the life of the thread, so that documents written one after another
// do not set the library up again.
class FlateEncoder final : public Compressor {
public:
    // Takes the thread's compressor, setting it up if this is its first use; a failure is
    // kept and reported by every Encode.
    FlateEncoder();
    FlateEncoder(const FlateEncoder&) = delete;
    FlateEncoder& operator=(const FlateEncoder&) = delete;

    // Replaces `out` with `data` in the zlib format (RFC 1950) that /FlateDecode reads. On
    // failure `out` is left empty and the error says why.
    std::optional<Error> Encode(std::string_view data, std::string& out) override;
    std::string_view Method() const override { return "libdeflate zlib level 1"; }

private:
    libdeflate_compressor* compressor_;  // the thread's; null when it could not be set up
};

}  // namespace vvgron::pdf
