// The C interface of the library: handles over the encoder's record, the picture writer and
// the reader. No exception leaves a function of this file.
#include "capi/tavicode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "decoder/tavi_decoder.h"
#include "encoder/Sizing.h"
#include "encoder/tavi_encoder.h"
#include "render/core/DecodeReport.h"
#include "render/core/LabelSheet.h"
#include "render/core/PictureRead.h"
#include "render/core/SymbolPicture.h"

// The object behind the opaque tavi_symbol handle. tavi_encode creates it with new (through
// make_unique) and hands it out only after the record, status, cells and figures are all filled;
// tavi_symbol_free deletes it.
struct tavi_symbol {
    tavi::EncParameter record;
    int status = 0;
    // Filled once by Encode from the record's matrix with the rows reversed, so tavi_symbol_matrix
    // can hand out a pointer to width * height bytes without copying.
    std::vector<uint8_t> cells;  // top row first
    tavi::SymbolStatistics stats;
};

// The object behind the opaque tavi_decoded handle: Decode creates it, and it is deleted by
// tavi_decoded_free.
struct tavi_decoded {
    tavi::decode::DecodeResult result;
};

namespace {

// thread_local, so each thread sees only its own last message; tavi_last_error returns its
// c_str(), which stays valid until the next Fail on the same thread. A successful call does not
// clear it.
thread_local std::string lastError;

// Stores the message and returns the status unchanged, so a caller can write return Fail(...) in
// one step.
int Fail(int status, std::string message) {
    lastError = std::move(message);
    return status;
}

// Runs body, turning an escaping exception into a status with its message.
template <typename Body>
int Guard(Body&& body) {
    // Any exception from body becomes a negative status plus a message, so none crosses the C
    // boundary. std::bad_alloc derives from std::exception, so it must be caught first to get the
    // memory status rather than the internal one.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return Fail(TAVI_ERROR_MEMORY, "not enough memory");
    } catch (const std::exception& e) {
        return Fail(TAVI_ERROR_INTERNAL, std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail(TAVI_ERROR_INTERNAL, "internal error");
    }
}

// Shorthand for the library's own argument status, which is -100 and so never collides with the
// encoder's codes.
int Argument(const std::string& message) {
    return Fail(TAVI_ERROR_ARGUMENT, message);
}

// A password as the cipher takes it: a zero byte would end it early, so it is refused.
int TakePassword(const char* password, size_t length, std::string& out) {
    // Assigning with an explicit length keeps any embedded zero byte, so find can see it; copying
    // as a C string would stop at the first zero and silently shorten the password.
    out.assign(password, length);
    if (out.find('\0') != std::string::npos)
        return Argument("the password holds a zero byte, which would end it there");
    return 0;
}

// Turns TAVI_UNSET into value 0 with the flag cleared, and passes any other value through with the
// flag set. For example, z = TAVI_UNSET gives Z 0 and ZEnabled 0, while z = 5 gives Z 5 and
// ZEnabled 1. The range is checked later by CheckOptionValues.
int32_t OptionValue(int32_t value, uint8_t& enabled) {
    enabled = value == TAVI_UNSET ? 0 : 1;
    return value == TAVI_UNSET ? 0 : value;
}

// When both sizes are 0 the size is automatic and only ratio is checked. Otherwise ratio is not
// checked here, and the first non-null message among the X, Y and Y-not-over-X checks is returned.
// A single zero falls into the second branch, where the cell checks see it.
int CheckSize(const tavi_encode_options& o) {
    if (o.x_cells == 0 && o.y_cells == 0) {
        if (const char* m = tavi::CheckRatio(o.ratio))
            return Argument(m);
        return 0;
    }
    for (const char* m : {tavi::CheckXCells(o.x_cells), tavi::CheckYCells(o.y_cells),
                          tavi::CheckYNotOverX(o.x_cells, o.y_cells)}) {
        if (m != nullptr)
            return Argument(m);
    }
    return 0;
}

// Checks everything it can before encoding, in this order: data, size, XYR, option values, length,
// password. It then encodes into a fresh handle and returns the encoder's non-negative status; out
// is set only on success.
int Encode(const void* data, size_t size, const tavi_encode_options& o, tavi_symbol*& out) {
    if (data == nullptr && size > 0)
        return Argument("no data given for " + std::to_string(size) + " bytes");
    if (int s = CheckSize(o))
        return s;
    tavi::OptParameter p;
    // Checked here because p.XYR is a uint8_t: a value such as 256 would wrap to 0 and pass any
    // later check.
    if (o.xyr != 0 && o.xyr != 1)
        return Fail(tavi::kStatusBadXYR, tavi::StatusMessage(tavi::kStatusBadXYR));
    p.XYR = uint8_t(o.xyr);
    p.Z = OptionValue(o.z, p.ZEnabled);
    p.L = OptionValue(o.l, p.LEnabled);
    p.G = OptionValue(o.g, p.GEnabled);
    p.Tn = OptionValue(o.tn, p.TnEnabled);
    p.Tt = OptionValue(o.tt, p.TtEnabled);
    p.CL = o.cl;
    // A throwaway 3 x 2 record with no data, built only so CheckOptionValues can test the option
    // parameters in the encoder's own form before the real encode.
    tavi::EncParameter check(3, 2, 0, nullptr, p);
    if (int32_t s = tavi::CheckOptionValues(check.ToEncoderParams()))
        return Fail(s, tavi::StatusMessage(s));
    // Without this check the int32_t(size) cast below would wrap; for example, 2^31 bytes would
    // turn negative.
    if (size > size_t(INT32_MAX))  // beyond what the encoder's length can say
        return Fail(tavi::kStatusBadC, tavi::StatusMessage(tavi::kStatusBadC));

    tavi::CipherSetting cipher;
    if (o.password != nullptr) {
        cipher.enabled = true;
        if (int s = TakePassword(o.password, o.password_length, cipher.password))
            return s;
    }
    // The unique_ptr frees the handle on every early return or exception; release() on success
    // moves ownership to the caller.
    auto symbol = std::make_unique<tavi_symbol>();
    tavi::EncParameter& rec = symbol->record;
    const int32_t status =
        tavi::EncodeSized(o.x_cells, o.y_cells, o.ratio, static_cast<const uint8_t*>(data),
                          int32_t(size), p, cipher, rec);
    if (status < 0)
        return Fail(status, tavi::StatusMessage(status));
    symbol->status = status;
    // The matrix size includes the frame (3X + 3 by 3Y + 3), taken from the record that
    // EncodeSized just filled.
    const int32_t w = rec.MatrixWidth(), h = rec.MatrixHeight();
    symbol->cells.resize(size_t(w) * h);
    // Output row r takes record row h - 1 - r, so the record's matrix holds its bottom row first.
    // For h = 192, output row 0 is record row 191.
    for (int32_t r = 0; r < h; ++r) {
        std::memcpy(symbol->cells.data() + size_t(r) * w, rec.Matrix.data() + size_t(h - 1 - r) * w,
                    size_t(w));
    }
    // Computed once here, so tavi_symbol_stats only copies fields.
    symbol->stats = tavi::ComputeStatistics(rec.ToEncoderParams());
    out = symbol.release();
    return status;
}

// The writer options as the picture writer's, checked; its messages name these fields.
int ToPictureOptions(const tavi_write_options& w, int format, tavi::PictureOptions& o) {
    // The scale is checked for every format, even when an SVG or PDF cell size in millimetres or
    // dots overrides it.
    if (w.scale_x < 1 || w.scale_x > 999 || w.scale_y < 1 || w.scale_y > 999)
        return Argument("scale_x and scale_y must be 1..999 pixels per cell");
    o.cellWidth = w.scale_x;
    o.cellHeight = w.scale_y;
    // Any nonzero millimetre field switches on millimetre cells, and then both must be in range. A
    // width given alone (height 0) is therefore refused.
    const bool cellMm = w.cell_mm_width != 0 || w.cell_mm_height != 0;
    const bool cellDots = w.cell_dots != 0;
    if (cellMm && !(w.cell_mm_width > 0 && w.cell_mm_width <= 100 && w.cell_mm_height > 0 &&
                    w.cell_mm_height <= 100))
        return Argument("cell_mm_width and cell_mm_height must be above 0 and at most 100 mm");
    if (cellDots && !(w.cell_dots > 0 && w.cell_dots <= 10000))
        return Argument("cell_dots must be above 0 and at most 10000");
    if (cellMm && cellDots)
        return Argument("cell_mm_width and cell_dots exclude each other");
    if (w.dpi != 0 && !(w.dpi >= 10 && w.dpi <= 100000))
        return Argument("dpi must be 10..100000 dots per inch");
    if (cellDots && w.dpi == 0)
        return Argument("cell_dots needs dpi");
    if (w.dpi != 0 && !cellMm && !cellDots)
        return Argument("dpi goes with cell_mm_width or cell_dots");
    if (w.ink_spread < 0 || w.ink_spread > 200)
        return Argument("ink_spread must be 0..200 percent");
    // Margins count as given when either is at least 0 (the defaults are -1), and then both must
    // be 0..10000. For example, top 5 with left -1 is refused.
    const bool margins = w.margin_top_mm >= 0 || w.margin_left_mm >= 0;
    if (margins && !(w.margin_top_mm >= 0 && w.margin_left_mm >= 0 && w.margin_top_mm <= 10000 &&
                     w.margin_left_mm <= 10000))
        return Argument("margin_top_mm and margin_left_mm must both be 0..10000 mm");
    const bool page = w.page_width_mm != 0 || w.page_height_mm != 0;
    if (page && !(w.page_width_mm > 0 && w.page_height_mm > 0 && w.page_width_mm <= 10000 &&
                  w.page_height_mm <= 10000))
        return Argument("page_width_mm and page_height_mm must both be above 0 and at most 10000");
    // The resolution used only for the smallest-cell check below; kFineDotsPerInch stands in when
    // no dpi is given.
    const double dpi = w.dpi != 0 ? w.dpi : tavi::kFineDotsPerInch;
    if (cellDots && w.cell_dots < 1)
        return Argument("cell_dots is smaller than one printer dot");
    // One printer dot measures 25.4 / dpi mm; at 254 dpi that is 0.1 mm, so a 0.05 mm cell is
    // refused. The factor 1 - 1e-9 lets a cell of exactly one dot pass despite rounding.
    if (cellMm && std::min(w.cell_mm_width, w.cell_mm_height) < 25.4 / dpi * (1 - 1e-9))
        return Argument("the cell is smaller than one printer dot at " + tavi::ShortestNumber(dpi) +
                        " dots per inch");
    // Anything other than plain pixel cells counts as physical, and only the vector formats take
    // it; PNG and BMP are refused.
    const bool physical = cellMm || cellDots || w.ink_spread != 100 || w.round_cells != 0 ||
                          w.contiguous != 0 || margins || page;
    if (physical && format != TAVI_SVG && format != TAVI_PDF)
        return Argument(
            "physical sizes, ink spread, cell shapes, margins and pages apply to SVG "
            "and PDF only");
    // Optional fields are set only when given, so PictureOptions keeps its own unset state
    // otherwise.
    if (cellMm) {
        o.cellMmWidth = w.cell_mm_width;
        o.cellMmHeight = w.cell_mm_height;
    }
    if (cellDots)
        o.cellDots = w.cell_dots;
    if (w.dpi != 0)
        o.dpi = w.dpi;
    o.inkSpread = w.ink_spread;
    o.round = w.round_cells != 0;
    o.contiguous = w.contiguous != 0;
    if (margins) {
        o.marginTopMm = w.margin_top_mm;
        o.marginLeftMm = w.margin_left_mm;
    }
    if (page)
        o.page = tavi::PageSize{w.page_width_mm, w.page_height_mm};
    // Names the writer uses in its messages, so a C caller reads its own field names.
    o.pageSizeName = "page_width_mm x page_height_mm";
    o.marginsName = "margin_top_mm, margin_left_mm";
    return 0;
}

// The picture writer's options for format, or a status with the message.
int PrepareWrite(const tavi_symbol* symbol, int format, const tavi_write_options* options,
                 tavi::PictureOptions& o) {
    using tavi::SymbolFormat;
    if (symbol == nullptr)
        return Argument("no symbol given");
    if (format < TAVI_PNG || format > TAVI_PDF)
        return Argument("unknown format " + std::to_string(format));
    // Indexed by format - TAVI_PNG, so the order must follow the enum values 1..4. The range check
    // above keeps the index within 0..3; for example, TAVI_SVG (3) gives index 2, Svg.
    static constexpr SymbolFormat kFormats[] = {SymbolFormat::Png, SymbolFormat::Bmp,
                                                SymbolFormat::Svg, SymbolFormat::Pdf};
    o.format = kFormats[format - TAVI_PNG];
    // A NULL options pointer is taken as the init defaults.
    tavi_write_options defaults;
    tavi_write_options_init(&defaults);
    return ToPictureOptions(options != nullptr ? *options : defaults, format, o);
}

// The status of a write that failed: the file could not be written; the picture is too large;
// or the page is not one to write (larger than PDF readers take).
int WriteFailure(const tavi::WriteStatus& r) {
    // A system error or a message starting with "Cannot write" (rfind at 0 is a prefix test)
    // counts as a write failure. The exact not-enough-memory message counts as memory. Any other
    // message, such as a page too large, counts as an argument fault.
    const int status = r.error != 0 || r.message.rfind("Cannot write", 0) == 0 ? TAVI_ERROR_WRITE
                       : r.message == tavi::kMsgNotEnoughMemory                ? TAVI_ERROR_MEMORY
                                                                : TAVI_ERROR_ARGUMENT;
    return Fail(status, r.message);
}

// What write puts into a stream, in memory handed out as *data (freed with tavi_free).
template <typename Write>
int WriteMemory(uint8_t** data, size_t* size, Write&& write) {
    // The outputs are cleared first, so every failure leaves *data NULL and *size 0.
    if (data == nullptr || size == nullptr)
        return Argument("no place for the data given");
    *data = nullptr;
    *size = 0;
    char* buffer = nullptr;
    size_t length = 0;
    // open_memstream (POSIX) grows a malloc'ed buffer, which tavi_free's std::free releases.
    std::FILE* stream = open_memstream(&buffer, &length);
    if (stream == nullptr)
        return Fail(TAVI_ERROR_MEMORY, "not enough memory");
    const tavi::WriteStatus r = write(stream);
    // buffer and length are final only after the stream is closed, so fclose must come before they
    // are read or freed.
    const bool closed = std::fclose(stream) == 0;
    // On any failure the buffer is freed. A good write with a failed close is reported as a memory
    // failure, since the stream could not finish its buffer.
    if (!r || !closed) {
        std::free(buffer);
        return r ? Fail(TAVI_ERROR_MEMORY, "not enough memory") : WriteFailure(r);
    }
    *data = reinterpret_cast<uint8_t*>(buffer);
    *size = length;
    return 0;
}

// A sheet of labels as the writer takes it, or a status with the message.
struct Sheet {
    // Checked as PDF options, with the margins cleared so that only the layout places symbols.
    tavi::PictureOptions picture;
    tavi::SheetLayout layout;
    // Points into the callers' symbols without copying, so the symbols must stay alive until the
    // sheet is written.
    std::vector<const tavi::EncParameter*> records;
};

// Fills sheet from the C options or returns the first argument status; nothing is written here.
int PrepareLabels(const tavi_symbol* const* symbols, size_t count,
                  const tavi_write_options* options, const tavi_labels_options* labels,
                  Sheet& sheet) {
    if (symbols == nullptr && count > 0)
        return Argument("no symbols given for " + std::to_string(count) + " labels");
    if (labels == nullptr)
        return Argument("no label options given (the pitch is needed)");
    for (size_t i = 0; i < count; ++i) {
        // Each symbol is checked and counted from 1 in the message; the first NULL stops the
        // preparation.
        if (symbols[i] == nullptr)
            return Argument("symbol " + std::to_string(i + 1) + " is missing");
        sheet.records.push_back(&symbols[i]->record);
    }
    tavi_write_options w;
    tavi_write_options_init(&w);
    if (options != nullptr) {
        // A sheet's margins and page come only from labels, so setting them in the write options
        // is refused rather than ignored.
        if (options->margin_top_mm >= 0 || options->margin_left_mm >= 0 ||
            options->page_width_mm != 0 || options->page_height_mm != 0)
            return Argument("the margins and page of a sheet are set in tavi_labels_options");
        w = *options;
    }
    // Checked with TAVI_PDF, so physical sizes, ink spread and cell shapes are allowed.
    if (int s = ToPictureOptions(w, TAVI_PDF, sheet.picture))
        return s;
    sheet.picture.format = tavi::SymbolFormat::Pdf;
    sheet.picture.marginTopMm.reset();
    sheet.picture.marginLeftMm.reset();
    const tavi_labels_options& l = *labels;
    // Only the upper bound is checked here; the negated form also refuses NaN. Positive sizes and
    // the pitch are not checked in this function.
    if (!(l.page_width_mm <= 10000 && l.page_height_mm <= 10000))
        return Argument("page_width_mm and page_height_mm must both be above 0 and at most 10000");
    sheet.layout.page = {l.page_width_mm, l.page_height_mm};
    sheet.layout.pitchXMm = l.pitch_x_mm;
    sheet.layout.pitchYMm = l.pitch_y_mm;
    // Either margin at 0 or more requires both to be; a single one set alone is refused.
    if (l.margin_top_mm >= 0 || l.margin_left_mm >= 0) {
        if (!(l.margin_top_mm >= 0 && l.margin_left_mm >= 0))
            return Argument("margin_top_mm and margin_left_mm go together");
        sheet.layout.marginTopMm = l.margin_top_mm;
        sheet.layout.marginLeftMm = l.margin_left_mm;
    }
    sheet.layout.columns = l.columns;
    sheet.layout.rows = l.rows;
    return 0;
}

// A NULL options pointer gives default DecodeOptions and status 0; only the password check can set
// a nonzero status.
tavi::decode::DecodeOptions ToDecodeOptions(const tavi_decode_options* options, int& status) {
    tavi::decode::DecodeOptions d;
    status = 0;
    if (options == nullptr)
        return d;
    d.cl = options->cl;
    if (options->password != nullptr) {
        std::string password;
        status = TakePassword(options->password, options->password_length, password);
        d.password = std::move(password);
    }
    return d;
}

// Runs a decode that yields a result, or NULL with the message.
template <typename Body>
tavi_decoded* Decode(const tavi_decode_options* options, Body&& body) {
    // Guard's status is dropped because the handle is the output and the message is already in
    // lastError; out stays NULL unless body returned 0.
    tavi_decoded* out = nullptr;
    Guard([&] {
        int status = 0;
        const tavi::decode::DecodeOptions d = ToDecodeOptions(options, status);
        if (status != 0)
            return status;
        auto decoded = std::make_unique<tavi_decoded>();
        if (int s = body(d, decoded->result))
            return s;
        out = decoded.release();
        return 0;
    });
    return out;
}

// The reverse of OptionValue: an absent value comes back as TAVI_UNSET.
int32_t Optional(const std::optional<int>& v) {
    return v ? int32_t(*v) : TAVI_UNSET;
}

tavi_grade ToGrade(const tavi::decode::Grade& g) {
    return {g.value, g.measured};
}

}  // namespace

extern "C" {

// Built once on first use, as a function-local static; the returned pointer stays valid for the
// rest of the program.
const char* tavi_version(void) {
    static const std::string version =
        std::string("tavicode " TAVICODE_VERSION " (") + tavi::EncoderVersion() + ")";
    return version.c_str();
}

const char* tavi_last_error(void) {
    return lastError.c_str();
}

void tavi_free(void* memory) {
    std::free(memory);
}

// Zeroing first leaves x_cells and y_cells at 0 (automatic size), xyr at 0 and password NULL.
void tavi_encode_options_init(tavi_encode_options* options) {
    if (options == nullptr)
        return;
    *options = {};
    options->ratio = tavi::kDefaultRatio;
    options->z = options->l = options->g = options->tn = options->tt = TAVI_UNSET;
    options->cl = 8;
}

// symbol is set only by a complete Encode, and *status is written whether the call succeeds or
// fails.
tavi_symbol* tavi_encode(const void* data, size_t size, const tavi_encode_options* options,
                         int* status) {
    tavi_symbol* symbol = nullptr;
    const int s = Guard([&] {
        tavi_encode_options defaults;
        tavi_encode_options_init(&defaults);
        return Encode(data, size, options != nullptr ? *options : defaults, symbol);
    });
    if (status != nullptr)
        *status = s;
    return symbol;
}

void tavi_symbol_free(tavi_symbol* symbol) {
    delete symbol;
}

// A NULL handle gives TAVI_ERROR_ARGUMENT, which is negative and so cannot be mistaken for the
// statuses 0..2.
int tavi_symbol_status(const tavi_symbol* symbol) {
    return symbol != nullptr ? symbol->status : Argument("no symbol given");
}

// A NULL handle gives 0 here and sets no message, as does the height.
int tavi_symbol_width(const tavi_symbol* symbol) {
    return symbol != nullptr ? symbol->record.MatrixWidth() : 0;
}

int tavi_symbol_height(const tavi_symbol* symbol) {
    return symbol != nullptr ? symbol->record.MatrixHeight() : 0;
}

const uint8_t* tavi_symbol_matrix(const tavi_symbol* symbol) {
    return symbol != nullptr ? symbol->cells.data() : nullptr;
}

// Each character is 3 cells, so the reported data area is 3 times the record's character counts;
// for example, 63 characters give 189 cells.
int tavi_symbol_stats(const tavi_symbol* symbol, tavi_stats* stats) {
    if (symbol == nullptr || stats == nullptr)
        return Argument("no symbol or no place for the figures given");
    const tavi::SymbolStatistics& s = symbol->stats;
    *stats = {3 * symbol->record.XChars,
              3 * symbol->record.YChars,
              s.dbcnt,
              s.PrSI,
              s.rslen,
              s.ninemsglen,
              s.numRScdwds,
              s.ratio};
    return 0;
}

void tavi_write_options_init(tavi_write_options* options) {
    if (options == nullptr)
        return;
    *options = {};
    // Four pixels per cell, normal ink, and -1 margins, which ToPictureOptions reads as not given.
    options->scale_x = options->scale_y = 4;
    options->ink_spread = 100;
    options->margin_top_mm = options->margin_left_mm = -1;
}

int tavi_symbol_write(const tavi_symbol* symbol, const char* path, int format,
                      const tavi_write_options* options) {
    return Guard([&] {
        tavi::PictureOptions o;
        if (int s = PrepareWrite(symbol, format, options, o))
            return s;
        // The path is checked after the symbol and format, so a missing symbol is reported first.
        if (path == nullptr || *path == '\0')
            return Argument("no file name given");
        // "-" is a file of that name here, not standard output.
        const std::string name = std::strcmp(path, "-") == 0 ? "./-" : path;
        // WriteStatus tests false on failure, and WriteFailure turns it into the C status.
        if (const tavi::WriteStatus r = tavi::WriteSymbolPicture(o, symbol->record, name); !r)
            return WriteFailure(r);
        return 0;
    });
}

int tavi_symbol_write_memory(const tavi_symbol* symbol, int format,
                             const tavi_write_options* options, uint8_t** data, size_t* size) {
    return Guard([&] {
        tavi::PictureOptions o;
        if (int s = PrepareWrite(symbol, format, options, o))
            return s;
        return WriteMemory(data, size, [&](std::FILE* stream) {
            return tavi::WriteSymbolPicture(o, symbol->record, stream);
        });
    });
}

// A4 with both margins -1, which centres the grid; the pitch stays 0 and must be set by the
// caller.
void tavi_labels_options_init(tavi_labels_options* options) {
    if (options == nullptr)
        return;
    *options = {};
    options->page_width_mm = tavi::kA4.widthMm;
    options->page_height_mm = tavi::kA4.heightMm;
    options->margin_top_mm = options->margin_left_mm = -1;
}

int tavi_labels_pdf(const tavi_symbol* const* symbols, size_t count, const char* path,
                    const tavi_write_options* options, const tavi_labels_options* labels) {
    return Guard([&] {
        Sheet sheet;
        if (int s = PrepareLabels(symbols, count, options, labels, sheet))
            return s;
        if (path == nullptr || *path == '\0')
            return Argument("no file name given");
        // "-" is a file of that name here, not standard output.
        const std::string name = std::strcmp(path, "-") == 0 ? "./-" : path;
        if (const tavi::WriteStatus r =
                tavi::WriteLabelSheet(sheet.picture, sheet.layout, sheet.records, name);
            !r)
            return WriteFailure(r);
        return 0;
    });
}

int tavi_labels_pdf_memory(const tavi_symbol* const* symbols, size_t count,
                           const tavi_write_options* options, const tavi_labels_options* labels,
                           uint8_t** data, size_t* size) {
    return Guard([&] {
        Sheet sheet;
        if (int s = PrepareLabels(symbols, count, options, labels, sheet))
            return s;
        return WriteMemory(data, size, [&](std::FILE* stream) {
            return tavi::WriteLabelSheet(sheet.picture, sheet.layout, sheet.records, stream);
        });
    });
}

void tavi_decode_options_init(tavi_decode_options* options) {
    if (options == nullptr)
        return;
    *options = {};
    options->cl = 8;
}

// Any nonzero byte counts as dark and is stored as 1; the bounds are checked before the product
// below is taken.
tavi_decoded* tavi_decode_matrix(const uint8_t* cells, int width, int height,
                                 const tavi_decode_options* options) {
    return Decode(options, [&](const tavi::decode::DecodeOptions& d, auto& result) {
        if (cells == nullptr || width <= 0 || height <= 0 || width > tavi::kMaxCells ||
            height > tavi::kMaxCells)
            return Argument("the matrix must be 1..192 cells a side");
        tavi::decode::CellMatrix m;
        m.width = width;
        m.height = height;
        // Computed in size_t after the bounds check; at most kMaxCells squared.
        m.dark.resize(size_t(width) * height);
        for (size_t i = 0; i < m.dark.size(); ++i)
            m.dark[i] = cells[i] != 0 ? 1 : 0;
        result = tavi::decode::DecodeMatrix(m, d);
        return 0;
    });
}

// Rows are copied into a tightly packed buffer, so any padding beyond width in each stride is
// dropped.
tavi_decoded* tavi_decode_grey(const uint8_t* pixels, int width, int height, size_t stride,
                               const tavi_decode_options* options) {
    return Decode(options, [&](const tavi::decode::DecodeOptions& d, auto& result) {
        if (pixels == nullptr || width <= 0 || height <= 0 || stride < size_t(width))
            return Argument(
                "the picture needs pixels, a width and height above 0 and a stride "
                "of at least its width");
        // Multiplied in 64 bits so the product cannot overflow int before the limit check, for
        // example at 100000 x 100000.
        if (int64_t(width) * height > tavi::kMaxReadPixels)
            return Fail(TAVI_ERROR_MEMORY, "the picture has more than 64 million pixels");
        tavi::decode::GreyImage image;
        image.width = width;
        image.height = height;
        image.pixels.resize(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(image.pixels.data() + size_t(y) * width, pixels + y * stride,
                        size_t(width));
        result = tavi::decode::DecodeImage(image, d);
        return 0;
    });
}

namespace {

// Moves the pixels instead of copying them, so picture is left empty afterwards.
int DecodePicture(tavi::GreyPicture& picture, const tavi::decode::DecodeOptions& d,
                  tavi::decode::DecodeResult& result) {
    tavi::decode::GreyImage image;
    image.width = picture.Width;
    image.height = picture.Height;
    image.pixels = std::move(picture.Pixels);
    result = tavi::decode::DecodeImage(image, d);
    return 0;
}

}  // namespace

// Only a NULL pointer is refused here; a zero size is passed on to ReadGreyPicture.
tavi_decoded* tavi_decode_picture(const void* data, size_t size,
                                  const tavi_decode_options* options) {
    return Decode(options, [&](const tavi::decode::DecodeOptions& d, auto& result) {
        if (data == nullptr)
            return Argument("no picture given");
        tavi::GreyPicture picture;
        const tavi::Result read =
            tavi::ReadGreyPicture(static_cast<const uint8_t*>(data), size, picture);
        if (!read)
            return Fail(TAVI_ERROR_READ, read.message);
        return DecodePicture(picture, d, result);
    });
}

// Read failures get TAVI_ERROR_READ with the reader's message; otherwise the picture is decoded
// like one in memory.
tavi_decoded* tavi_decode_file(const char* path, const tavi_decode_options* options) {
    return Decode(options, [&](const tavi::decode::DecodeOptions& d, auto& result) {
        if (path == nullptr || *path == '\0')
            return Argument("no file name given");
        tavi::GreyPicture picture;
        // "-" is a file of that name here, not standard input.
        const std::string name = std::strcmp(path, "-") == 0 ? "./-" : path;
        if (const tavi::Result read = tavi::ReadGreyPictureFile(name, picture); !read)
            return Fail(TAVI_ERROR_READ, read.message);
        return DecodePicture(picture, d, result);
    });
}

void tavi_decoded_free(tavi_decoded* decoded) {
    delete decoded;
}

// A NULL handle gives TAVI_ERROR_ARGUMENT; otherwise the decoder's status 0..6.
int tavi_decoded_status(const tavi_decoded* decoded) {
    return decoded != nullptr ? decoded->result.status : Argument("no result given");
}

// A NULL handle gives an empty string and sets no message.
const char* tavi_decoded_message(const tavi_decoded* decoded) {
    return decoded != nullptr ? decoded->result.message.c_str() : "";
}

// *size is written even for a NULL handle (0), and the pointer is owned by the result.
const uint8_t* tavi_decoded_data(const tavi_decoded* decoded, size_t* size) {
    if (size != nullptr)
        *size = decoded != nullptr ? decoded->result.data.size() : 0;
    return decoded != nullptr ? decoded->result.data.data() : nullptr;
}

// The JSON is copied into malloc'ed memory, terminator included, so the caller frees it with
// tavi_free (std::free).
char* tavi_decoded_report_json(const tavi_decoded* decoded) {
    char* out = nullptr;
    Guard([&] {
        if (decoded == nullptr)
            return Argument("no result given");
        const std::string json = tavi::DecodeReportJson(decoded->result);
        out = static_cast<char*>(std::malloc(json.size() + 1));
        if (out == nullptr)
            return Fail(TAVI_ERROR_MEMORY, "not enough memory");
        std::memcpy(out, json.c_str(), json.size() + 1);
        return 0;
    });
    return out;
}

// The report is zeroed first, so with no quality report has_grades and every grade stay 0.
int tavi_decoded_report(const tavi_decoded* decoded, tavi_report* report) {
    if (decoded == nullptr || report == nullptr)
        return Argument("no result or no place for the report given");
    const tavi::decode::DecodeResult& r = decoded->result;
    tavi_report& o = *report;
    o = {};
    o.x = r.x;
    o.y = r.y;
    o.xyr = r.xyr ? 1 : 0;
    o.z = Optional(r.z);
    o.l = Optional(r.l);
    o.g = Optional(r.g);
    o.tn = Optional(r.tn);
    o.tt = Optional(r.tt);
    o.c = r.c;
    o.rslen = r.rslen;
    o.prsi = r.prsi;
    o.dbcnt = r.dbcnt;
    o.n = r.n;
    o.k = r.k;
    o.header_errors_corrected = r.headerErrorsCorrected;
    o.blocks = int32_t(r.blocks.size());
    o.unused_error_correction = r.unusedErrorCorrection;
    o.pixels_per_cell = r.pixelsPerCell;
    o.mirrored = r.mirrored ? 1 : 0;
    o.inverted = r.inverted ? 1 : 0;
    // Corner i goes to entries 2i and 2i + 1; for example, lower-right (i = 2) fills entries 4 and
    // 5.
    for (size_t i = 0; i < r.corners.size(); ++i) {
        o.corners[2 * i] = r.corners[i].x;
        o.corners[2 * i + 1] = r.corners[i].y;
    }
    if (r.quality) {
        const tavi::decode::QualityReport& q = *r.quality;
        o.has_grades = 1;
        o.contrast = ToGrade(q.contrast);
        o.modulation = ToGrade(q.modulation);
        o.reflectance_margin = ToGrade(q.reflectanceMargin);
        o.fixed_pattern_damage = ToGrade(q.fixedPatternDamage);
        o.axial_nonuniformity = ToGrade(q.axialNonuniformity);
        o.grid_nonuniformity = ToGrade(q.gridNonuniformity);
        o.unused_error_correction_grade = ToGrade(q.unusedErrorCorrection);
        o.decode = ToGrade(q.decode);
        o.overall = q.overall;
    }
    return 0;
}

int tavi_decoded_block(const tavi_decoded* decoded, int index, tavi_block* block) {
    if (decoded == nullptr || block == nullptr)
        return Argument("no result or no place for the block given");
    // The negative case is tested before the size_t cast, so a negative index cannot wrap into a
    // large one.
    if (index < 0 || size_t(index) >= decoded->result.blocks.size())
        return Argument("no block " + std::to_string(index));
    const tavi::decode::BlockReport& b = decoded->result.blocks[size_t(index)];
    *block = {b.length, b.checks, b.errors, b.erasures};
    return 0;
}

}  // extern "C"
