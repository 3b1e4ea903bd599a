// One encode as the command line does it: the size (manual or automatic), the cipher and the
// encoder, shared by the single run and batch mode.
#pragma once

#include <cstdint>
#include <string>

#include "cli/Options.h"
#include "encoder/tavi_encoder.h"

namespace tavi::cli {

// The size checks of the options (manual size in cells, or the ratio): fails with the first
// message of each broken rule, one a line.
Result CheckSize(const Options& o);

// Fails with a message when writing output would replace one of the run's inputs (the data
// file or the password file).
Result CheckOutputKeepsInputs(const Options& o, const std::string& output);

// Encodes length bytes of data into rec with the options' size and option parameters.
// Returns the encoder's status (negative: rec holds no symbol).
int32_t EncodeSymbol(const Options& o, const uint8_t* data, int32_t length,
                     const CipherSetting& cipher, EncParameter& rec);

// Whether status 2 (check codewords below 30 %) deserves a warning: only when the user chose
// the size or the ratio. The default automatic size (15 %) gives status 2 as its normal result.
inline bool WarnLowCheck(const Options& o) {
    return o.xCells.has_value() || o.ratio.has_value();
}

}  // namespace tavi::cli
