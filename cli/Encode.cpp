/*
 * Carries out one encode the way the command line does it: the size checks, the check that an
 * output path is not one of the inputs, and the call into the encoder with the options' size and
 * parameters.
 */
#include "cli/Encode.h"

#include "render/core/ImageFile.h"

namespace tavi::cli {

Result CheckSize(const Options& o) {
    std::string problems;
    const auto add = [&](const char* message) {
        if (message != nullptr) {
            // A newline goes between messages only, so each broken rule gets its own line and
            // there is no trailing newline.
            problems += problems.empty() ? "" : "\n";
            problems += message;
        }
    };
    if (o.xCells) {
        // Parsing makes --x and --y go together, so yCells is set whenever xCells is.
        add(CheckXCells(*o.xCells));
        add(CheckYCells(*o.yCells));
        add(CheckYNotOverX(*o.xCells, *o.yCells));
    } else {
        add(CheckRatio(o.ratio.value_or(kDefaultRatio)));
    }
    return ResultOf(problems.empty(), problems);
}

Result CheckOutputKeepsInputs(const Options& o, const std::string& output) {
    // Standard output can never be one of the input files.
    if (output == "-")
        return Result::Ok();
    for (const auto& [input, what] :
         {std::pair{o.inputFile, "input file"}, std::pair{o.passwordFile, "password file"}}) {
        if (input && *input != "-" && SameFile(*input, output))
            return Result::Fail("the output \"" + output + "\" is the " + what +
                                "; nothing written");
    }
    return Result::Ok();
}

int32_t EncodeSymbol(const Options& o, const uint8_t* data, int32_t length,
                     const CipherSetting& cipher, EncParameter& rec) {
    // Without a manual size both cell counts go in as 0, with the ratio or kDefaultRatio.
    return EncodeSized(o.xCells.value_or(0), o.yCells.value_or(0), o.ratio.value_or(kDefaultRatio),
                       data, length, o.options, cipher, rec);
}

}  // namespace tavi::cli
