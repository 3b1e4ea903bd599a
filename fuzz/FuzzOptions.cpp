// Fuzzes the command line's option parser with argument lists (separated by zero bytes): no
// fault, and every accepted set of options within the ranges the rest of the program relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "cli/Encode.h"
#include "cli/Options.h"

namespace {

using tavi::fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    using namespace tavi::cli;
    // Each zero byte starts a new argument and the bytes before the first one fill the first
    // element: "a\0b" gives {"a", "b"}, and a trailing zero adds an empty last argument.
    std::vector<std::string> args(1);
    for (size_t k = 0; k < size; ++k) {
        if (input[k] == 0)
            args.emplace_back();
        else
            args.back() += char(input[k]);
    }
    // Lists of more than 64 arguments are not parsed at all.
    if (args.size() > 64)
        return 0;
    Options o;
    // A refused list must say why; the options are then not checked further.
    if (const tavi::Result parsed = ParseOptions(args, o); !parsed) {
        Check(!parsed.message.empty());
        return 0;
    }
    Check(o.picture.cellWidth >= 1 && o.picture.cellWidth <= 999 && o.picture.cellHeight >= 1 &&
          o.picture.cellHeight <= 999);
    Check(o.picture.inkSpread >= 0 && o.picture.inkSpread <= 200);
    Check(o.jobs >= 0 && o.jobs <= 256);
    Check(o.xCells.has_value() == o.yCells.has_value());
    Check(o.output != "/dev/stdout");
    if (o.picture.cellMmWidth) {
        // A cell covers at least one printer dot.
        const double dotsPerMm = o.picture.dpi.value_or(tavi::kFineDotsPerInch) / 25.4;
        Check(*o.picture.cellMmWidth * dotsPerMm >= 1 - 1e-6 &&
              *o.picture.cellMmHeight * dotsPerMm >= 1 - 1e-6);
    }
    if (o.picture.cellDots)
        Check(*o.picture.cellDots >= 1 && o.picture.dpi.has_value());
    Check(std::isfinite(o.picture.fontPoints) && o.picture.fontPoints >= 1 &&
          o.picture.fontPoints <= 999);
    if (o.picture.page)
        Check(o.picture.page->widthMm > 0 && o.picture.page->heightMm > 0);
    // When the password comes from standard input, the data must come from the text option or a
    // named file other than "-"; no input file counts as "-".
    if (o.passwordFile && *o.passwordFile == "-")
        Check(o.text || o.inputFile.value_or("-") != "-");
    if (o.batch) {
        Check(o.output.find('#') != std::string::npos);
        // Any number serves here: no '#' may remain in the name made from the pattern.
        const std::string name = BatchFileName(o.output, 12345);
        Check(name.find('#') == std::string::npos);
    }
    // Called only to see that it does not fault; the format it picks is not checked.
    const Format f = ResolveFormat(o);
    (void)f;
    const tavi::Result sized = CheckSize(o);
    Check(sized.ok == sized.message.empty());
    return 0;
}
