/* libtavicode: Tavi Code symbols from C.
 *
 * Encode bytes into a symbol, read its cells and figures, write it as a PNG, BMP, SVG or PDF
 * file or into memory, and read symbols back from a cell matrix or a grey picture.
 *
 * Every object is an opaque handle made by a tavi_ function and freed by its tavi_..._free
 * function. Functions that can fail return a status (0 or more: success) or NULL; the message
 * of the last failure on the calling thread is tavi_last_error(). No function keeps a pointer
 * to its arguments, and handles may be used from several threads as long as none is freed
 * while in use.
 *
 * Cell matrices are one byte per cell, 1 dark and 0 light, row by row with the symbol's top
 * row first, as the symbol looks on paper.
 */
#ifndef TAVICODE_H
#define TAVICODE_H

#include <stddef.h>
#include <stdint.h>

#if defined(TAVICODE_BUILD)
#define TAVI_API __attribute__((visibility("default")))
#else
#define TAVI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Status codes. The encoder's own: 0 encoded; 1 encoded, but the symbol holds no data
 * codewords; 2 encoded, but check codewords are below 30 %; -10 .. -20 a parameter out of range
 * (X, Y, XYR, Z, L, G, Tn, Tt, CL, the data length, the password); -40 Y above X; -41 too much
 * data. The library's: */
#define TAVI_ERROR_ARGUMENT (-100) /* an argument the library does not take */
#define TAVI_ERROR_MEMORY (-101)   /* not enough memory, or a picture too large */
#define TAVI_ERROR_WRITE (-102)    /* a file could not be written */
#define TAVI_ERROR_READ (-103)     /* a picture could not be read */
#define TAVI_ERROR_INTERNAL (-104) /* an unexpected failure */

/* An option parameter that is not given (Z, L, G, Tn, Tt). */
#define TAVI_UNSET INT32_MIN

/* "tavicode 1.0.0 (encoder ...)". */
TAVI_API const char* tavi_version(void);

/* The message of the last failure of a tavi_ function on this thread ("" when there was none),
 * for example "Too much data (-41)". Valid until the next failing call on this thread. */
TAVI_API const char* tavi_last_error(void);

/* Frees memory handed out by the library (tavi_symbol_write_memory). NULL is ignored. */
TAVI_API void tavi_free(void* memory);

/* ------------------------------------------------------------------------------------------ */
/* Encoding */

typedef struct tavi_encode_options {
    int32_t x_cells;         /* size of the data area in cells, multiples of 3: X 9..189, Y 6..X; */
    int32_t y_cells;         /* 0 and 0: the automatic square size for ratio */
    int32_t ratio;           /* check codewords in percent for the automatic size, 0..99 (15) */
    int32_t xyr;             /* 0 or 1 */
    int32_t z, l, g, tn, tt; /* TAVI_UNSET: not present */
    int32_t cl;              /* bits of each data byte, 1..8 (8) */
    const char* password;    /* NULL: not enciphered; else enciphered with password_length */
    size_t password_length;  /* bytes of password (at most 255, no zero byte) */
} tavi_encode_options;

/* The defaults: automatic size at 15 %, no option parameter, CL 8, no password. */
TAVI_API void tavi_encode_options_init(tavi_encode_options* options);

typedef struct tavi_symbol tavi_symbol;

/* Encodes size bytes of data (data may be NULL when size is 0); options NULL takes the
 * defaults. Returns the symbol, and its status (0, 1 or 2) in *status when status is not NULL;
 * on failure NULL, the status in *status and the message in tavi_last_error(). */
TAVI_API tavi_symbol* tavi_encode(const void* data, size_t size, const tavi_encode_options* options,
                                  int* status);

TAVI_API void tavi_symbol_free(tavi_symbol* symbol);

/* The symbol's status (0, 1 or 2) and size in cells, the frame included: 3X + 3 by 3Y + 3. */
TAVI_API int tavi_symbol_status(const tavi_symbol* symbol);
TAVI_API int tavi_symbol_width(const tavi_symbol* symbol);
TAVI_API int tavi_symbol_height(const tavi_symbol* symbol);

/* The cells, width * height bytes, the top row first; owned by the symbol. */
TAVI_API const uint8_t* tavi_symbol_matrix(const tavi_symbol* symbol);

/* The figures of the statistics computation. */
typedef struct tavi_stats {
    int32_t x_cells; /* data area */
    int32_t y_cells;
    int32_t dbcnt;
    int32_t prsi;
    int32_t rslen;
    int32_t ninemsglen;
    int32_t numrscdwds;
    double ratio; /* check codewords / all codewords */
} tavi_stats;

TAVI_API int tavi_symbol_stats(const tavi_symbol* symbol, tavi_stats* stats);

/* ------------------------------------------------------------------------------------------ */
/* Writing pictures and pages */

/* Formats (the format argument of the writers). */
enum tavi_format { TAVI_PNG = 1, TAVI_BMP = 2, TAVI_SVG = 3, TAVI_PDF = 4 };

typedef struct tavi_write_options {
    /* PNG (1-bit grey) and BMP (8-bit), and SVG and PDF without a physical size: pixels per
     * cell, 1..999 (4), with a one-cell white quiet zone. */
    int32_t scale_x;
    int32_t scale_y;
    /* SVG and PDF at physical size: the cell in millimetres (above 0, at most 100; 0: none),
     * or in printer dots (cell_dots, with dpi). */
    double cell_mm_width;
    double cell_mm_height;
    double cell_dots;
    double dpi;           /* printer resolution, 10..100000; 0: 2540 with cell_mm */
    int32_t ink_spread;   /* percent, 0..200 (100): below 100 shrinks every dark cell */
    int32_t round_cells;  /* 1: elliptic cells */
    int32_t contiguous;   /* 1: join dark neighbours (rectangular cells) */
    double margin_top_mm; /* symbol's distance from the page's corner; negative: 10 mm */
    double margin_left_mm;
    double page_width_mm; /* 0: the symbol with its margins on all sides */
    double page_height_mm;
} tavi_write_options;

TAVI_API void tavi_write_options_init(tavi_write_options* options);

/* Writes the symbol to path ("-" too is a file name), whole or not at all (a replaced file
 * keeps its permissions); options NULL takes the defaults. Returns 0, or a negative status
 * with tavi_last_error(). */
TAVI_API int tavi_symbol_write(const tavi_symbol* symbol, const char* path, int format,
                               const tavi_write_options* options);

/* The same file in memory: *data (free it with tavi_free) of *size bytes. */
TAVI_API int tavi_symbol_write_memory(const tavi_symbol* symbol, int format,
                                      const tavi_write_options* options, uint8_t** data,
                                      size_t* size);

/* Sheets of labels: several symbols on the pages of one PDF file, in a grid of labels. */
typedef struct tavi_labels_options {
    double page_width_mm; /* the page (210 x 297 mm, A4) */
    double page_height_mm;
    double pitch_x_mm; /* from one label to the next across and down: the label's size */
    double pitch_y_mm;
    double margin_top_mm; /* the page's corner to the first label's; negative: the grid centred */
    double margin_left_mm;
    int32_t columns; /* 0: as many as fit on the page */
    int32_t rows;
} tavi_labels_options;

/* The defaults: A4, the grid centred, as many labels as fit; the pitch is 0 and must be set. */
TAVI_API void tavi_labels_options_init(tavi_labels_options* options);

/* Writes count symbols as a PDF file of labels to path, whole or not at all: across, then
 * down, then on the next page, each symbol centred in its label and drawn with the physical
 * options of options (cell size, dpi, ink spread, round or joined cells; its margins and page
 * size are those of labels and must be left unset). Refused with TAVI_ERROR_ARGUMENT and the
 * reason: no symbols, a symbol larger than the pitch, a page on which no label (or not the
 * columns and rows asked for) fits. */
TAVI_API int tavi_labels_pdf(const tavi_symbol* const* symbols, size_t count, const char* path,
                             const tavi_write_options* options, const tavi_labels_options* labels);

/* The same file in memory: *data (free it with tavi_free) of *size bytes. */
TAVI_API int tavi_labels_pdf_memory(const tavi_symbol* const* symbols, size_t count,
                                    const tavi_write_options* options,
                                    const tavi_labels_options* labels, uint8_t** data,
                                    size_t* size);

/* ------------------------------------------------------------------------------------------ */
/* Reading symbols back */

typedef struct tavi_decode_options {
    int32_t cl;           /* the CL the symbol was encoded with, 1..8 (8) */
    const char* password; /* NULL: not enciphered */
    size_t password_length;
} tavi_decode_options;

TAVI_API void tavi_decode_options_init(tavi_decode_options* options);

typedef struct tavi_decoded tavi_decoded;

/* Decoding statuses (tavi_decoded_status). */
#define TAVI_DECODED 0
#define TAVI_NO_SYMBOL 1      /* no frame found in the picture */
#define TAVI_BAD_FRAME 2      /* the matrix's frame or size is not a symbol's */
#define TAVI_BAD_HEADER 3     /* the format header cannot be corrected */
#define TAVI_BLOCK_FAILED 4   /* a block has more damage than its checks can correct */
#define TAVI_BAD_PARAMETERS 5 /* parameter codewords missing or inconsistent */
#define TAVI_BAD_OPTIONS 6    /* CL outside 1..8, or a password the cipher refuses */

/* A cell matrix (width * height bytes, top row first, nonzero dark). */
TAVI_API tavi_decoded* tavi_decode_matrix(const uint8_t* cells, int width, int height,
                                          const tavi_decode_options* options);
/* An 8-bit grey picture, 0 black, rows from the top, stride bytes apart. */
TAVI_API tavi_decoded* tavi_decode_grey(const uint8_t* pixels, int width, int height, size_t stride,
                                        const tavi_decode_options* options);
/* A PNG, BMP or PBM/PGM/PPM picture held in memory, or in a file. */
TAVI_API tavi_decoded* tavi_decode_picture(const void* data, size_t size,
                                           const tavi_decode_options* options);
TAVI_API tavi_decoded* tavi_decode_file(const char* path, const tavi_decode_options* options);
/* These return NULL (with tavi_last_error()) only when the input cannot be taken at all; a
 * picture without a readable symbol gives a result whose status says why. */

TAVI_API void tavi_decoded_free(tavi_decoded* decoded);

/* TAVI_DECODED or the reason the symbol was not read, and the message naming it. */
TAVI_API int tavi_decoded_status(const tavi_decoded* decoded);
TAVI_API const char* tavi_decoded_message(const tavi_decoded* decoded);
/* The data read; owned by the result. */
TAVI_API const uint8_t* tavi_decoded_data(const tavi_decoded* decoded, size_t* size);

typedef struct tavi_grade {
    int32_t value;   /* 4 (A) .. 0 (F) */
    double measured; /* the figure it was taken from */
} tavi_grade;

typedef struct tavi_report {
    int32_t x, y;                        /* data area in characters (cells / 3) */
    int32_t xyr;                         /* parameters found */
    int32_t z, l, g, tn, tt;             /* TAVI_UNSET when absent */
    int32_t c, rslen, prsi, dbcnt, n, k; /* data bytes, codeword counts */
    int32_t header_errors_corrected;
    int32_t blocks;                 /* tavi_decoded_block 0 .. blocks - 1 */
    double unused_error_correction; /* 0..1, the least over the blocks */
    /* From a picture (pixels_per_cell 0 for a matrix): */
    double pixels_per_cell;
    int32_t mirrored, inverted;
    double corners[8]; /* x, y of upper-left, upper-right, lower-right,
                          lower-left */
    /* Grades (has_grades 0 when no grey values were sampled): */
    int32_t has_grades;
    tavi_grade contrast, modulation, reflectance_margin, fixed_pattern_damage, axial_nonuniformity,
        grid_nonuniformity, unused_error_correction_grade, decode;
    int32_t overall; /* 4 (A) .. 0 (F), the lowest grade */
} tavi_report;

TAVI_API int tavi_decoded_report(const tavi_decoded* decoded, tavi_report* report);

/* The report as one line of JSON, with the keys of tavi-decode --report (without "file"):
 * "decoded", "status", "message" when not decoded, sizes, corners, "parameters", "blocks",
 * "data"/"data_hex" and "grades". Freed with tavi_free; NULL on failure (tavi_last_error()). */
TAVI_API char* tavi_decoded_report_json(const tavi_decoded* decoded);

typedef struct tavi_block {
    int32_t length;   /* codewords */
    int32_t checks;   /* check codewords */
    int32_t errors;   /* errors corrected */
    int32_t erasures; /* erasures corrected */
} tavi_block;

TAVI_API int tavi_decoded_block(const tavi_decoded* decoded, int index, tavi_block* block);

#ifdef __cplusplus
}
#endif

#endif /* TAVICODE_H */
