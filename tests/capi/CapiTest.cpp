// The C library as a C program uses it: symbols, figures and messages, files and memory,
// reading back.
#include <gtest/gtest.h>
#include <tavicode.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These deleters let unique_ptr hand symbols and results back to the library's own free functions.
// unique_ptr calls a deleter only on a non-null pointer.
struct SymbolFree {
    void operator()(tavi_symbol* s) const { tavi_symbol_free(s); }
};
struct DecodedFree {
    void operator()(tavi_decoded* d) const { tavi_decoded_free(d); }
};
using Symbol = std::unique_ptr<tavi_symbol, SymbolFree>;
using Decoded = std::unique_ptr<tavi_decoded, DecodedFree>;

// Each pair of hex digits becomes one byte, for example "0aff" gives bytes 10 and 255. With an odd
// length, i + 1 < size drops the last lone digit.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The file is read whole in binary mode. A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

// A failed encode is recorded with the library's message, but the test goes on with a null Symbol,
// since EXPECT does not return.
Symbol Encode(const std::string& data, const tavi_encode_options* o = nullptr) {
    int status = 0;
    Symbol s(tavi_encode(data.data(), data.size(), o, &status));
    EXPECT_NE(s, nullptr) << tavi_last_error();
    return s;
}

std::string DecodedData(const tavi_decoded* d) {
    size_t size = 0;
    const uint8_t* p = tavi_decoded_data(d, &size);
    // The string is built from the pointer and the size, so zero bytes inside the data are kept.
    return {reinterpret_cast<const char*>(p), size};
}

class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavicode-test-XXXXXX";
        // mkdtemp writes the created name over the Xs in pattern, so pattern holds the folder's
        // path afterwards. The ASSERT stops the test when no folder could be made.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // remove_all deletes the folder with all the files a test wrote into it.
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// The reference symbols, computed independently: the same cells (top row first), status,
// figures and messages as the encoder gives them, through the options of the C interface.
TEST(CapiEncode, ReferenceSymbols) {
    // The reference vectors are read from the folder named by the TAVI_TEST_DATA macro.
    std::ifstream in(std::string(TAVI_TEST_DATA) + "/encoder-vectors.json");
    const auto vectors = nlohmann::json::parse(in);
    for (const auto& v : vectors) {
        SCOPED_TRACE(v["name"].get<std::string>());
        tavi_encode_options o;
        tavi_encode_options_init(&o);
        // The vectors give sizes in characters and the options take cells, three to a character.
        // For example, x_chars 9 gives 27 cells.
        o.x_cells = 3 * v["x_chars"].get<int>();
        o.y_cells = 3 * v["y_chars"].get<int>();
        o.cl = v["CL"].get<int>();
        o.xyr = v["XYR"].get<int>();
        const auto& opt = v["options"];
        // Only the options present in a vector are set. The others keep the values from
        // tavi_encode_options_init.
        for (auto [key, field] :
             {std::pair{"Z", &o.z}, {"L", &o.l}, {"G", &o.g}, {"Tn", &o.tn}, {"Tt", &o.tt}}) {
            if (opt.contains(key))
                *field = opt[key].get<int>();
        }
        std::string password;
        // A null password in the vector leaves the options without a password. The string is kept
        // alive in password for as long as o points into it.
        if (!v["password"].is_null()) {
            password = v["password"].get<std::string>();
            o.password = password.c_str();
            o.password_length = password.size();
        }
        const std::string data = FromHex(v["data_hex"].get<std::string>());
        // Starting status at 99, a value no vector expects, lets the comparison show that
        // tavi_encode wrote the status.
        int status = 99;
        Symbol s(tavi_encode(data.data(), data.size(), &o, &status));
        const int expected = v["status"].get<int>();
        // The status -40 of a vector becomes an argument error with the size rule's text, not a
        // numbered "Too much data" message.
        if (expected == -40) {  // Y above X is refused with the size rule's message
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(status, TAVI_ERROR_ARGUMENT);
            EXPECT_STREQ(tavi_last_error(), "Y Cells over than X Cells.");
            continue;
        }
        EXPECT_EQ(status, expected);
        if (expected < 0) {
            EXPECT_EQ(s, nullptr);
            EXPECT_STREQ(tavi_last_error(),
                         ("Too much data (" + std::to_string(expected) + ")").c_str());
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(tavi_symbol_status(s.get()), expected);
        const int w = tavi_symbol_width(s.get()), h = tavi_symbol_height(s.get());
        // The symbol is three cells wider than the data area, so 9 characters give 27 cells and a
        // width of 30. ASSERT stops the vector here, because the matrix loop below relies on w and
        // h.
        ASSERT_EQ(w, 3 * v["x_chars"].get<int>() + 3);
        ASSERT_EQ(h, 3 * v["y_chars"].get<int>() + 3);
        std::string cells;
        // The matrix is read in row-major order, top row first, the order the reference rows are
        // joined in. A nonzero cell counts as '1'.
        for (int i = 0; i < w * h; ++i)
            cells.push_back(tavi_symbol_matrix(s.get())[i] ? '1' : '0');
        std::string reference;
        for (const auto& row : v["matrix_top_row_first"])
            reference += row.get<std::string>();
        EXPECT_EQ(cells, reference);
        tavi_stats st;
        ASSERT_EQ(tavi_symbol_stats(s.get(), &st), 0);
        EXPECT_EQ(st.x_cells, o.x_cells);
        EXPECT_EQ(st.dbcnt, v["dbcnt"].get<int>());
        EXPECT_EQ(st.prsi, v["PrSI"].get<int>());
        EXPECT_EQ(st.rslen, v["rslen"].get<int>());
        EXPECT_EQ(st.ninemsglen, v["ninemsglen"].get<int>());
        EXPECT_EQ(st.numrscdwds, v["numRScdwds"].get<int>());
        EXPECT_DOUBLE_EQ(st.ratio, v["ratio"].get<double>());

        // And back, with the same CL and password.
        tavi_decode_options d;
        tavi_decode_options_init(&d);
        d.cl = o.cl;
        d.password = o.password;
        d.password_length = o.password_length;
        Decoded r(tavi_decode_matrix(tavi_symbol_matrix(s.get()), w, h, &d));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(tavi_decoded_status(r.get()), TAVI_DECODED) << tavi_decoded_message(r.get());
        std::string kept = data;  // CL keeps the low bits of each byte
        for (char& c : kept)
            c = char(uint8_t(c) & ((1 << o.cl) - 1));
        EXPECT_EQ(DecodedData(r.get()), kept);
        tavi_report report;
        ASSERT_EQ(tavi_decoded_report(r.get(), &report), 0);
        EXPECT_EQ(report.xyr, o.xyr);
        EXPECT_EQ(report.z, o.z);
        EXPECT_EQ(report.g, o.g);
        EXPECT_EQ(report.tt, o.tt);
        EXPECT_EQ(report.has_grades, 0);  // a matrix has no grey values to grade
    }
}

// Refused before anything is encoded, each with its message.
TEST(CapiEncode, RefusedInputs) {
    struct Case {
        const char* name;
        void (*set)(tavi_encode_options&);
        std::string data;
        int status;
        const char* message;
    };
    // The explicit length keeps the bytes after the zero. Built from the literal alone, the string
    // would stop at "ab".
    static const std::string zeroPassword("ab\0c", 4);
    static const std::string longPassword(256, 'p');
    const Case cases[] = {
        {"automatic size too small", [](tavi_encode_options&) {}, std::string(4457, 'x'), -41,
         "Too much data (-41)"},
        {"x not a multiple of 3", [](auto& o) { o.x_cells = 10, o.y_cells = 9; }, "a",
         TAVI_ERROR_ARGUMENT, "X Cells should multiple by 3."},
        {"y alone", [](auto& o) { o.y_cells = 9; }, "a", TAVI_ERROR_ARGUMENT,
         "X Cells Out of Range."},
        {"ratio", [](auto& o) { o.ratio = 100; }, "a", TAVI_ERROR_ARGUMENT,
         "Error Correction Ratio Out of Range."},
        {"z", [](auto& o) { o.z = 64; }, "a", -13, "Z value is out of range (-13)"},
        {"z at the encoder's absent marker", [](auto& o) { o.z = INT32_MAX; }, "a", -13,
         "Z value is out of range (-13)"},
        {"g", [](auto& o) { o.g = 0; }, "a", -15, "G value is out of range (-15)"},
        {"cl", [](auto& o) { o.cl = 9; }, "a", -18, "CL value is out of range (-18)"},
        {"xyr", [](auto& o) { o.xyr = 2; }, "a", -12, "XYR value is invalid (-12)"},
        {"password too long",
         [](auto& o) { o.password = longPassword.data(), o.password_length = 256; }, "a", -20,
         nullptr},
        {"password with a zero byte",
         [](auto& o) { o.password = zeroPassword.data(), o.password_length = 4; }, "a",
         TAVI_ERROR_ARGUMENT, "the password holds a zero byte, which would end it there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tavi_encode_options o;
        tavi_encode_options_init(&o);
        c.set(o);
        int status = 0;
        EXPECT_EQ(tavi_encode(c.data.data(), c.data.size(), &o, &status), nullptr);
        EXPECT_EQ(status, c.status);
        // For the password that is too long, the full text is not fixed. Only its "(-20)" part is
        // checked.
        if (c.message != nullptr)
            EXPECT_STREQ(tavi_last_error(), c.message);
        else
            EXPECT_NE(std::strstr(tavi_last_error(), "(-20)"), nullptr) << tavi_last_error();
    }
    int status = 0;
    // A null pointer with a nonzero length is refused as an argument error.
    EXPECT_EQ(tavi_encode(nullptr, 3, nullptr, &status), nullptr);
    EXPECT_EQ(status, TAVI_ERROR_ARGUMENT);
    // No data at all is a symbol (status 1 or 2: no data codewords, few checks).
    Symbol empty(tavi_encode(nullptr, 0, nullptr, &status));
    EXPECT_NE(empty, nullptr);
    EXPECT_GT(status, 0);
}

// The message of a failure belongs to the thread that failed.
TEST(CapiEncode, MessagesPerThread) {
    std::vector<std::string> seen(2);
    std::thread fails([&] {
        tavi_encode_options o;
        tavi_encode_options_init(&o);
        // CL 0 is out of range, so this thread's encode fails and sets its own last error.
        o.cl = 0;
        tavi_encode("a", 1, &o, nullptr);
        // The pause lets the other thread's successful encode run in the meantime. The message
        // read afterwards must still be this thread's own failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        seen[0] = tavi_last_error();
    });
    std::thread succeeds([&] {
        Symbol s = Encode("fine");
        // After a success the last error of this thread is empty, whatever the other thread failed
        // with.
        seen[1] = tavi_last_error();
    });
    fails.join();
    succeeds.join();
    EXPECT_EQ(seen[0], "CL value is out of range (-18)");
    EXPECT_EQ(seen[1], "");
}

using CapiWrite = TempDir;

// Memory output of a format: the bytes, freed by the library.
std::string WriteMemory(const tavi_symbol* s, int format, const tavi_write_options* o) {
    uint8_t* data = nullptr;
    size_t size = 0;
    // The buffer is allocated by the library and must be released with tavi_free. That happens
    // after it is copied into the string.
    EXPECT_EQ(tavi_symbol_write_memory(s, format, o, &data, &size), 0) << tavi_last_error();
    std::string bytes(reinterpret_cast<char*>(data), size);
    tavi_free(data);
    return bytes;
}

// Every format to a file and into memory: the same bytes; the pictures read back to the data.
TEST_F(CapiWrite, FilesAndMemory) {
    const std::string text = "Lot 4711 \xE2\x82\xAC";
    tavi_encode_options e;
    tavi_encode_options_init(&e);
    e.x_cells = 27;
    e.y_cells = 18;
    Symbol s = Encode(text, &e);
    const int w = tavi_symbol_width(s.get()), h = tavi_symbol_height(s.get());
    tavi_write_options o;
    tavi_write_options_init(&o);
    o.scale_x = o.scale_y = 3;
    // Each format is paired with the bytes its files start with.
    for (auto [format, name, magic] : {std::tuple{TAVI_PNG, "a.png", "\x89PNG"},
                                       {TAVI_BMP, "a.bmp", "BM"},
                                       {TAVI_SVG, "a.svg", "<?xml"},
                                       {TAVI_PDF, "a.pdf", "%PDF-"}}) {
        SCOPED_TRACE(name);
        const fs::path path = dir_ / name;
        ASSERT_EQ(tavi_symbol_write(s.get(), path.c_str(), format, &o), 0) << tavi_last_error();
        const std::string bytes = Slurp(path);
        // rfind at position 0 can only match at the start, so this checks that the file starts
        // with the magic bytes.
        EXPECT_EQ(bytes.rfind(magic, 0), 0u);
        EXPECT_EQ(WriteMemory(s.get(), format, &o), bytes);
        // Only the PNG and BMP files are read back as pictures. The SVG and PDF are checked only
        // as bytes.
        if (format == TAVI_SVG || format == TAVI_PDF)
            continue;
        // A file written at 3 pixels per cell must decode to the text with about 3 pixels per
        // cell.
        Decoded r(tavi_decode_file(path.c_str(), nullptr));
        ASSERT_NE(r, nullptr) << tavi_last_error();
        EXPECT_EQ(DecodedData(r.get()), text);
        tavi_report report;
        tavi_decoded_report(r.get(), &report);
        EXPECT_NEAR(report.pixels_per_cell, 3, 0.01);
        EXPECT_EQ(report.has_grades, 1);
        EXPECT_EQ(report.overall, 4);
        // Decoding the same bytes from memory must give the same text as decoding the file.
        Decoded m(tavi_decode_picture(bytes.data(), bytes.size(), nullptr));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(DecodedData(m.get()), text);
    }
    // Sized in pixels, the quiet zone included.
    o.scale_y = 2;
    const std::string svg = WriteMemory(s.get(), TAVI_SVG, &o);
    // The pixel size includes one quiet cell on each side. With 27 x 18 cells, w is 30 and h is
    // 21, so the width is 3 × 32 = 96 and, with scale_y 2, the height is 2 × 23 = 46.
    EXPECT_NE(svg.find("width=\"" + std::to_string(3 * (w + 2)) + "\""), std::string::npos);
    EXPECT_NE(svg.find("height=\"" + std::to_string(2 * (h + 2)) + "\""), std::string::npos);

    // Physical: 0.5 mm cells and 10 mm margins on all sides.
    tavi_write_options_init(&o);
    o.cell_mm_width = o.cell_mm_height = 0.5;
    o.ink_spread = 80;
    const std::string physical = WriteMemory(s.get(), TAVI_SVG, &o);
    // At 0.5 mm a cell, 30 cells measure 15 mm, and 10 mm margins on both sides make 35 mm.
    // Because w is even, w / 2 loses nothing.
    EXPECT_NE(physical.find("width=\"" + std::to_string(w / 2 + 20) + "mm\""), std::string::npos)
        << physical.substr(0, 300);
}

TEST_F(CapiWrite, RefusedAndFailed) {
    Symbol s = Encode("Lot 4711");
    struct Case {
        const char* name;
        int format;
        void (*set)(tavi_write_options&);
        const char* message;
    };
    // Every case starts from freshly initialised options and changes a single field, so each
    // refusal and its message come from that field alone.
    const Case cases[] = {
        {"scale", TAVI_PNG, [](auto& o) { o.scale_x = 0; },
         "scale_x and scale_y must be 1..999 pixels per cell"},
        {"physical option on a picture", TAVI_PNG, [](auto& o) { o.ink_spread = 80; },
         "physical sizes, ink spread, cell shapes, margins and pages apply to SVG and PDF only"},
        {"ink spread", TAVI_PDF, [](auto& o) { o.ink_spread = 201; },
         "ink_spread must be 0..200 percent"},
        {"cell below a dot", TAVI_PDF,
         [](auto& o) { o.cell_mm_width = o.cell_mm_height = 0.1, o.dpi = 100; },
         "the cell is smaller than one printer dot at 100 dots per inch"},
        {"dots without dpi", TAVI_SVG, [](auto& o) { o.cell_dots = 6; }, "cell_dots needs dpi"},
        {"unknown format", 9, [](auto&) {}, "unknown format 9"},
    };
    const fs::path path = dir_ / "out";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tavi_write_options o;
        tavi_write_options_init(&o);
        c.set(o);
        EXPECT_EQ(tavi_symbol_write(s.get(), path.c_str(), c.format, &o), TAVI_ERROR_ARGUMENT);
        EXPECT_STREQ(tavi_last_error(), c.message);
        // A refused write must not leave a file behind, not even an empty one.
        EXPECT_FALSE(fs::exists(path));
    }
    // A PDF page larger than readers take.
    tavi_write_options o;
    tavi_write_options_init(&o);
    // This page is 6000 mm wide, more than the 5080 mm PDF readers take, and it is refused before
    // anything is written.
    o.page_width_mm = 6000;
    o.page_height_mm = 100;
    EXPECT_EQ(tavi_symbol_write(s.get(), path.c_str(), TAVI_PDF, &o), TAVI_ERROR_ARGUMENT);
    EXPECT_NE(std::strstr(tavi_last_error(), "PDF readers take at most 5080 mm"), nullptr);
    // A folder that is not there: the message names the file and the reason.
    const std::string missing = (dir_ / "no" / "a.png").string();
    EXPECT_EQ(tavi_symbol_write(s.get(), missing.c_str(), TAVI_PNG, nullptr), TAVI_ERROR_WRITE);
    EXPECT_EQ(std::string(tavi_last_error()),
              "Cannot write \"" + missing + "\": No such file or directory");
    // A picture too large to allocate.
    Symbol big = Encode(std::string(3000, 'x'));
    tavi_write_options_init(&o);
    o.scale_x = o.scale_y = 999;
    // 3000 bytes give a large symbol, and 999 pixels a cell make its picture too large to
    // allocate. The write fails with a memory error and leaves no file.
    EXPECT_EQ(tavi_symbol_write(big.get(), path.c_str(), TAVI_BMP, &o), TAVI_ERROR_MEMORY);
    EXPECT_STREQ(tavi_last_error(), "Not Enough Memory!!!!");
    EXPECT_FALSE(fs::exists(path));
}

// A sheet of labels: the file and the memory form hold the same document, its pages as many as
// the labels need; sheets that cannot be printed are refused with the reason.
TEST_F(CapiWrite, LabelSheets) {
    std::vector<Symbol> owned;
    std::vector<const tavi_symbol*> symbols;
    for (int i = 1; i <= 7; ++i) {
        owned.push_back(Encode("L-000" + std::to_string(i)));
        symbols.push_back(owned.back().get());
    }
    tavi_write_options o;
    tavi_write_options_init(&o);
    o.cell_mm_width = o.cell_mm_height = 0.4;
    o.ink_spread = 90;
    tavi_labels_options l;
    tavi_labels_options_init(&l);
    l.page_width_mm = 100;
    l.page_height_mm = 50;
    l.pitch_x_mm = 30;
    // 100 / 30 gives 3 columns and 50 / 20 gives 2 rows, so 6 labels fit on a page, and 7 symbols
    // need two pages.
    l.pitch_y_mm = 20;  // 3 x 2 labels a page: two pages
    const fs::path path = dir_ / "labels.pdf";
    ASSERT_EQ(tavi_labels_pdf(symbols.data(), symbols.size(), path.c_str(), &o, &l), 0)
        << tavi_last_error();
    const std::string file = Slurp(path);
    EXPECT_EQ(file.rfind("%PDF-", 0), 0u);
    EXPECT_NE(file.find("/Count 2"), std::string::npos);
    // PDF sizes are in points of 1/72 inch, so 100 mm is 100 × 72 / 25.4 ≈ 283.46.
    EXPECT_NE(file.find("/MediaBox [ 0 0 283.46"), std::string::npos);  // 100 mm
    uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(tavi_labels_pdf_memory(symbols.data(), symbols.size(), &o, &l, &data, &size), 0);
    // The file and the memory form must be the same length.
    EXPECT_EQ(size, file.size());
    tavi_free(data);

    struct Case {
        const char* name;
        size_t count;
        void (*set)(tavi_write_options&, tavi_labels_options&);
        const char* message;
    };
    // For "no label fits", a 40 mm top margin leaves 10 mm of the 50 mm page, less than the 20 mm
    // pitch. For "more rows than fit", 3 × 20 = 60 mm is more than 50 mm.
    const Case cases[] = {
        {"no symbols", 0, [](auto&, auto&) {}, "no symbols for the sheet"},
        {"pitch below the symbol", 7, [](auto&, auto& l) { l.pitch_y_mm = 5; },
         "symbol 1 measures 7.2 x 7.2 mm, more than the label pitch of 30 x 5 mm"},
        {"no pitch", 7, [](auto&, auto& l) { l.pitch_x_mm = 0; },
         "the label pitch of 0 x 20 mm is not a size"},
        {"no label fits", 7, [](auto&, auto& l) { l.margin_top_mm = 40, l.margin_left_mm = 0; },
         "no label of 30 x 20 mm fits on the page of 100 x 50 mm from the margins of 40 mm (top) "
         "and 0 mm (left)"},
        {"more rows than fit", 7, [](auto&, auto& l) { l.rows = 3; },
         "3 rows of 20 mm do not fit on a page of 50 mm"},
        {"margins of the single page", 7, [](auto& o, auto&) { o.margin_top_mm = 5; },
         "the margins and page of a sheet are set in tavi_labels_options"},
        {"ink spread", 7, [](auto& o, auto&) { o.ink_spread = 300; },
         "ink_spread must be 0..200 percent"},
    };
    const fs::path refused = dir_ / "refused.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes copies of the valid sheet's options, so one case's change does not
        // carry into the next.
        tavi_write_options wo = o;
        tavi_labels_options lo = l;
        c.set(wo, lo);
        EXPECT_EQ(tavi_labels_pdf(symbols.data(), c.count, refused.c_str(), &wo, &lo),
                  TAVI_ERROR_ARGUMENT);
        EXPECT_STREQ(tavi_last_error(), c.message);
        EXPECT_FALSE(fs::exists(refused));
    }
    // A null pointer among the symbols is refused, and the message counts from one, so index 1 is
    // reported as symbol 2.
    const tavi_symbol* gap[] = {symbols[0], nullptr};
    EXPECT_EQ(tavi_labels_pdf(gap, 2, refused.c_str(), &o, &l), TAVI_ERROR_ARGUMENT);
    EXPECT_STREQ(tavi_last_error(), "symbol 2 is missing");
    // A sheet needs label options: passing null for them is refused.
    EXPECT_EQ(tavi_labels_pdf(symbols.data(), 1, refused.c_str(), &o, nullptr),
              TAVI_ERROR_ARGUMENT);
    const std::string missing = (dir_ / "no" / "labels.pdf").string();
    EXPECT_EQ(tavi_labels_pdf(symbols.data(), 1, missing.c_str(), &o, &l), TAVI_ERROR_WRITE);
    EXPECT_EQ(std::string(tavi_last_error()),
              "Cannot write \"" + missing + "\": No such file or directory");
}

// A grey picture in the caller's memory, rows padded, and pictures that hold no symbol.
TEST(CapiDecode, GreyPicturesAndFailures) {
    Symbol s = Encode("grey rows");
    const int w = tavi_symbol_width(s.get()), h = tavi_symbol_height(s.get());
    // Each row holds the picture's pw pixels and then 5 bytes of padding, so stride is pw + 5.
    const int scale = 4, quiet = 8, stride = (w * scale + 2 * quiet) + 5;
    const int pw = w * scale + 2 * quiet, ph = h * scale + 2 * quiet;
    std::vector<uint8_t> pixels(size_t(stride) * ph, 255);
    for (int y = 0; y < ph; ++y) {
        // The first padding byte of each row is made black. A decoder that read past pw would see
        // a dark column beside the symbol.
        pixels[size_t(y) * stride + pw] = 0;  // padding, not picture: must not be read
        for (int x = 0; x < pw; ++x) {
            // For x below quiet, the division truncates toward zero. For example, x = 5 gives (5 −
            // 8) / 4 = 0, so the x >= quiet and y >= quiet checks keep the quiet zone white.
            const int cx = (x - quiet) / scale, cy = (y - quiet) / scale;
            if (x >= quiet && y >= quiet && cx < w && cy < h &&
                tavi_symbol_matrix(s.get())[cy * w + cx])
                pixels[size_t(y) * stride + x] = 0;
        }
    }
    Decoded r(tavi_decode_grey(pixels.data(), pw, ph, size_t(stride), nullptr));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(tavi_decoded_status(r.get()), TAVI_DECODED) << tavi_decoded_message(r.get());
    EXPECT_EQ(DecodedData(r.get()), "grey rows");
    tavi_report report;
    tavi_decoded_report(r.get(), &report);
    // The report counts characters: w = 3·x + 3, so x = (w − 3) / 3, and the JSON's x_cells is 3 ×
    // x.
    EXPECT_EQ(report.x, (w - 3) / 3);
    EXPECT_EQ(report.mirrored, 0);
    // The first corner must lie within one pixel of the quiet zone's width, where the symbol
    // begins.
    EXPECT_NEAR(report.corners[0], quiet, 1.0);
    tavi_block block;
    ASSERT_EQ(tavi_decoded_block(r.get(), 0, &block), 0);
    EXPECT_GT(block.checks, 0);
    // Blocks are numbered from 0, so report.blocks is one past the last and is refused.
    EXPECT_EQ(tavi_decoded_block(r.get(), report.blocks, &block), TAVI_ERROR_ARGUMENT);

    // The JSON report says the same as the structure, with the keys of tavi-decode --report.
    std::unique_ptr<char, decltype(&tavi_free)> json(tavi_decoded_report_json(r.get()), &tavi_free);
    ASSERT_NE(json, nullptr);
    const nlohmann::json j = nlohmann::json::parse(json.get());
    EXPECT_EQ(j["decoded"], true);
    EXPECT_EQ(j["data"], "grey rows");
    EXPECT_EQ(j["x_cells"], 3 * report.x);
    EXPECT_EQ(j["blocks"].size(), size_t(report.blocks));
    EXPECT_EQ(j["blocks"][0]["checks"], block.checks);
    EXPECT_FALSE(j.contains("file"));
    // A null result gives no JSON and sets a last error.
    EXPECT_EQ(tavi_decoded_report_json(nullptr), nullptr);
    EXPECT_STRNE(tavi_last_error(), "");

    // White: a result that says no symbol was found.
    std::vector<uint8_t> white(64 * 64, 255);
    Decoded none(tavi_decode_grey(white.data(), 64, 64, 64, nullptr));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(tavi_decoded_status(none.get()), TAVI_NO_SYMBOL);
    EXPECT_STRNE(tavi_decoded_message(none.get()), "");

    // Not a picture, or no file: nothing to decode, and why.
    const char junk[] = "not a picture";
    EXPECT_EQ(tavi_decode_picture(junk, sizeof junk, nullptr), nullptr);
    EXPECT_STRNE(tavi_last_error(), "");
    EXPECT_EQ(tavi_decode_file("/nonexistent/a.png", nullptr), nullptr);
    EXPECT_STREQ(tavi_last_error(), "cannot read /nonexistent/a.png: No such file or directory");
    // A stride of 10 is less than the width of 64, and a width of 0 holds no picture: both are
    // refused.
    EXPECT_EQ(tavi_decode_grey(white.data(), 64, 64, 10, nullptr), nullptr);
    EXPECT_EQ(tavi_decode_matrix(white.data(), 0, 5, nullptr), nullptr);
}

}  // namespace
