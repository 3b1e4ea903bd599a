/*
 * Asks CUPS for a named printer's resolutions and converts them to dots per inch. It looks up the
 * destination, copies its detailed info, reads the default and supported printer-resolution
 * values, frees both CUPS objects, and sorts the supported list. A printer CUPS does not know
 * gives defaultDpi 0 and an empty list.
 */
#include "platform/PrinterResolutions.h"

#include <cups/cups.h>

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

// Only the horizontal value is returned; y is read and dropped. A per-centimetre value is scaled
// by 2.54 and rounded: 118 dots/cm gives lround(299.72) = 300.
int DotsPerInch(ipp_attribute_t* attribute, int index) {
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attribute, index, &y, &units);
    return units == IPP_RES_PER_CM ? int(std::lround(x * 2.54)) : x;
}

}  // namespace

PrinterResolutions ResolutionsOf(const QString& printerName) {
    PrinterResolutions result;
    const QByteArray name = printerName.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (dest == nullptr) {
        return result;
    }
    if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        ipp_attribute_t* def =
            cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
        // The value tag is checked so that an attribute holding another type is never read as a
        // resolution.
        if (def != nullptr && ippGetValueTag(def) == IPP_TAG_RESOLUTION) {
            result.defaultDpi = DotsPerInch(def, 0);
        }
        ipp_attribute_t* supported =
            cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution");
        if (supported != nullptr && ippGetValueTag(supported) == IPP_TAG_RESOLUTION) {
            for (int i = 0; i < ippGetCount(supported); ++i) {
                result.supported.push_back(DotsPerInch(supported, i));
            }
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    // Sorting and removing duplicates is needed because entries that differ only in vertical
    // resolution or in units, such as 300x300 and 300x600, give the same number.
    std::sort(result.supported.begin(), result.supported.end());
    result.supported.erase(std::unique(result.supported.begin(), result.supported.end()),
                           result.supported.end());
    return result;
}

}  // namespace tavi
