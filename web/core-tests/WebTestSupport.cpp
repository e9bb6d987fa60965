// tests/support's system parts as the browser edition has them: the compiled font table and
// the page's deflate.
#include "tests/support/TestSupport.h"
#include "web/binding/JsCompressor.h"
#include "web/fonts/FontTable.h"

namespace vvgron::testing_support {

std::shared_ptr<const FontMetrics> ArialMetrics() {
    return font_table::ArialTableMetrics();
}

pdf::Compressor& StreamCompressor() {
    thread_local web::JsCompressor compressor;
    return compressor;
}

}  // namespace vvgron::testing_support
