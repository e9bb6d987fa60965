// tests/support's system parts as the browser edition has them: the compiled font table and
// the desktop's libdeflate encoder, compiled with the module.
#include "system/FlateEncoder.h"
#include "tests/support/TestSupport.h"
#include "web/fonts/FontTable.h"

namespace vvgron::testing_support {

std::shared_ptr<const FontMetrics> ArialMetrics() {
    return font_table::ArialTableMetrics();
}

pdf::Compressor& StreamCompressor() {
    thread_local pdf::FlateEncoder compressor;
    return compressor;
}

}  // namespace vvgron::testing_support
