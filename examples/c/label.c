/* Encodes the first argument into a symbol, writes it as label.png and reads it back. */
#include <stdio.h>
#include <string.h>
#include <tavicode.h>

/* Encodes the text with default options and prints the symbol's size and check share. It then
   writes a PNG, decodes that file, and exits 0 only when the same bytes come back. */
int main(int argc, char** argv) {
    const char* text = argc > 1 ? argv[1] : "Lot 4711";
    int status = 0;
    tavi_symbol* symbol = tavi_encode(text, strlen(text), NULL, &status);
    if (symbol == NULL) {
        fprintf(stderr, "%s\n", tavi_last_error());
        return 1;
    }
    tavi_stats stats;
    tavi_symbol_stats(symbol, &stats);
    printf("%s: %d x %d cells, %.1f %% checks\n", tavi_version(), tavi_symbol_width(symbol),
           tavi_symbol_height(symbol), 100 * stats.ratio);
    if (tavi_symbol_write(symbol, "label.png", TAVI_PNG, NULL) != 0) {
        fprintf(stderr, "%s\n", tavi_last_error());
        return 1;
    }
    tavi_symbol_free(symbol);

    tavi_decoded* read = tavi_decode_file("label.png", NULL);
    size_t size = 0;
    const uint8_t* data = read ? tavi_decoded_data(read, &size) : NULL;
    /* The && order means memcmp runs only on a decoded result whose size matches the text. */
    int same = read && tavi_decoded_status(read) == TAVI_DECODED && size == strlen(text) &&
               memcmp(data, text, size) == 0;
    printf("read back: %s\n", same ? "same data" : "FAILED");
    tavi_decoded_free(read);
    return same ? 0 : 1;
}
