// The picture options of a command line: what the options ask render's picture writer for.
#pragma once

#include "cli/Options.h"
#include "render/core/SymbolPicture.h"

namespace tavi::cli {

// The picture the options describe in format f; messages name the command line's options.
PictureOptions PictureOptionsOf(const Options& o, Format f);

}  // namespace tavi::cli
