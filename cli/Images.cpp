/*
 * Copies the options' picture settings, then sets the format and the option names.
 */
#include "cli/Images.h"

namespace tavi::cli {

PictureOptions PictureOptionsOf(const Options& o, Format f) {
    PictureOptions p = o.picture;
    p.format = f;
    p.pageSizeName = "--page";
    p.marginsName = "--margin-mm";
    return p;
}

}  // namespace tavi::cli
