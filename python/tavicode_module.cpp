// The Python module tavicode, on the C library. The interpreter's lock is released while the
// library encodes, writes and reads, so threads of a pool run side by side.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavicode.h"

namespace py = pybind11;

namespace {

// Lets the unique_ptr in Symbol hand the encoded symbol back to the library's own tavi_symbol_free
// rather than to delete, because the symbol was allocated by tavi_encode.
struct SymbolDeleter {
    void operator()(tavi_symbol* s) const { tavi_symbol_free(s); }
};
// Used in Result, so the decoded result is freed by tavi_decoded_free on every way out, including
// the DecodeError throw.
struct DecodedDeleter {
    void operator()(tavi_decoded* d) const { tavi_decoded_free(d); }
};

// Owns one library symbol for its whole life. The unique_ptr member makes it move-only, so Python
// shares it through the std::shared_ptr holder that the bindings declare, and LabelsPdf can hold
// extra references.
class Symbol {
  public:
    // Takes ownership of s. Encode only ever passes a non-null pointer, because it raises first
    // when tavi_encode returns null.
    explicit Symbol(tavi_symbol* s) : symbol_(s) {}
    const tavi_symbol* get() const { return symbol_.get(); }
    // Asks the library on each call rather than caching the value. The buffer shape, __repr__ and
    // the width and height properties all read it from here.
    int Width() const { return tavi_symbol_width(get()); }
    int Height() const { return tavi_symbol_height(get()); }

  private:
    std::unique_ptr<tavi_symbol, SymbolDeleter> symbol_;
};

// The exception for a failed call of the library: its status decides the kind.
[[noreturn]] void RaiseStatus(int status) {
    // The library's message is copied before anything else runs, so the text survives the throw.
    // The status then picks the kind: memory becomes bad_alloc (pybind11 turns it into
    // MemoryError), write or read becomes OSError, internal becomes RuntimeError, and any other
    // status becomes ValueError.
    const std::string message = tavi_last_error();
    if (status == TAVI_ERROR_MEMORY)
        throw std::bad_alloc();
    // pybind11 has no ready C++ exception for OSError, so the Python error is set directly and
    // error_already_set carries it out.
    if (status == TAVI_ERROR_WRITE || status == TAVI_ERROR_READ) {
        PyErr_SetString(PyExc_OSError, message.c_str());
        throw py::error_already_set();
    }
    if (status == TAVI_ERROR_INTERNAL)
        throw std::runtime_error(message);
    throw py::value_error(message);
}

// Keeps "not given" apart from zero for the option parameters: z=None passes TAVI_UNSET, while z=0
// passes 0.
int32_t Optional(const std::optional<int32_t>& v) {
    return v ? *v : TAVI_UNSET;
}

// str is checked first and cast to its UTF-8 bytes. Byte-like objects keep their bytes as they
// are.
std::string DataBytes(const py::object& data) {
    if (py::isinstance<py::str>(data))
        return data.cast<std::string>();  // UTF-8, as the desktop program takes its text
    if (py::isinstance<py::bytes>(data) || py::isinstance<py::bytearray>(data) ||
        py::isinstance<py::memoryview>(data))
        return py::bytes(data).cast<std::string>();
    // Anything else is refused with the type's name, e.g. an int gives "data must be bytes or str,
    // not int".
    throw py::type_error("data must be bytes or str, not " +
                         std::string(py::str(py::type::of(data).attr("__name__"))));
}

std::shared_ptr<Symbol> Encode(const py::object& data, std::optional<int32_t> x,
                               std::optional<int32_t> y, int32_t ratio, int32_t cl,
                               const std::optional<py::object>& password, bool xyr,
                               std::optional<int32_t> z, std::optional<int32_t> l,
                               std::optional<int32_t> g, std::optional<int32_t> tn,
                               std::optional<int32_t> tt) {
    // Converting data first means a wrong type raises TypeError before any option is checked.
    const std::string bytes = DataBytes(data);
    // pw lives in the function's outer scope because o.password points into it. A string local to
    // the if block would be gone before tavi_encode reads it.
    std::string pw;
    tavi_encode_options o;
    // Init fills the fields this function does not set with the library's defaults.
    tavi_encode_options_init(&o);
    // x and y must be given together or not at all: x=18 without y raises. When both are absent, 0
    // is passed for each.
    if (x.has_value() != y.has_value())
        throw py::value_error("x and y go together");
    o.x_cells = x.value_or(0);
    o.y_cells = y.value_or(0);
    o.ratio = ratio;
    o.cl = cl;
    // The C options take ints, so the bool becomes 1 or 0.
    o.xyr = xyr ? 1 : 0;
    o.z = Optional(z);
    o.l = Optional(l);
    o.g = Optional(g);
    o.tn = Optional(tn);
    o.tt = Optional(tt);
    if (password && !password->is_none()) {
        pw = DataBytes(*password);
        o.password = pw.data();
        o.password_length = pw.size();
    }
    // status is only read when s comes back null.
    int status = 0;
    tavi_symbol* s = nullptr;
    {
        // The lock is released just around the library call. Inside it only C++ strings are
        // touched, never Python objects.
        py::gil_scoped_release release;
        s = tavi_encode(bytes.data(), bytes.size(), &o, &status);
    }
    if (s == nullptr)
        RaiseStatus(status);
    // Returned as shared_ptr to match the holder type of the Python Symbol class.
    return std::make_shared<Symbol>(s);
}

// Gathers the encoder's status and the statistics into a dict. The keys keep their mixed spellings
// ("PrSI", "numRScdwds"), so Python code must use them exactly.
py::dict Stats(const Symbol& symbol) {
    tavi_stats st;
    tavi_symbol_stats(symbol.get(), &st);
    py::dict d;
    d["status"] = tavi_symbol_status(symbol.get());
    d["x_cells"] = st.x_cells;
    d["y_cells"] = st.y_cells;
    d["dbcnt"] = st.dbcnt;
    d["PrSI"] = st.prsi;
    d["rslen"] = st.rslen;
    d["ninemsglen"] = st.ninemsglen;
    d["numRScdwds"] = st.numrscdwds;
    d["ratio"] = st.ratio;
    return d;
}

// The physical options of SVG and PDF, as keyword arguments.
struct Physical {
    // Kept as a Python object so WriteOptions can tell a single number from a (width, height)
    // pair.
    std::optional<py::object> cellMm;  // a number, or (width, height)
    std::optional<double> cellDots;
    std::optional<double> dpi;
    // 100 is the default both here and in the bindings, so an empty Physical {} means full ink
    // spread.
    int32_t inkSpread = 100;
    bool round = false;
    bool contiguous = false;
    std::optional<std::pair<double, double>> marginMm;  // (top, left)
    std::optional<std::pair<double, double>> pageMm;    // (width, height)
};

// Starts from the library defaults and overrides only what was given. scale applies to both axes,
// and an absent cellDots or dpi becomes 0.
tavi_write_options WriteOptions(int32_t scale, const Physical& p) {
    tavi_write_options o;
    tavi_write_options_init(&o);
    o.scale_x = o.scale_y = scale;
    // A tuple or list sets the two sides apart, e.g. (0.5, 0.4) gives width 0.5 and height 0.4. A
    // plain number such as 0.5 sets both sides to 0.5.
    if (p.cellMm && !p.cellMm->is_none()) {
        if (py::isinstance<py::tuple>(*p.cellMm) || py::isinstance<py::list>(*p.cellMm)) {
            const auto wh = p.cellMm->cast<std::pair<double, double>>();
            o.cell_mm_width = wh.first;
            o.cell_mm_height = wh.second;
        } else {
            o.cell_mm_width = o.cell_mm_height = p.cellMm->cast<double>();
        }
    }
    o.cell_dots = p.cellDots.value_or(0);
    o.dpi = p.dpi.value_or(0);
    o.ink_spread = p.inkSpread;
    o.round_cells = p.round ? 1 : 0;
    o.contiguous = p.contiguous ? 1 : 0;
    // Margin and page are written only when given; otherwise the defaults from
    // tavi_write_options_init stand.
    if (p.marginMm) {
        o.margin_top_mm = p.marginMm->first;
        o.margin_left_mm = p.marginMm->second;
    }
    if (p.pageMm) {
        o.page_width_mm = p.pageMm->first;
        o.page_height_mm = p.pageMm->second;
    }
    return o;
}

// Writes to a file with the lock released. Any nonzero status becomes the matching exception
// through RaiseStatus.
void Write(const Symbol& symbol, const std::string& path, int format, const tavi_write_options& o) {
    int status = 0;
    {
        py::gil_scoped_release release;
        status = tavi_symbol_write(symbol.get(), path.c_str(), format, &o);
    }
    if (status != 0)
        RaiseStatus(status);
}

// os.fspath accepts str, bytes or any path-like object. The result is cast to std::string before
// the lock is released.
std::string PathText(const py::object& path) {
    // str as UTF-8, bytes as they are
    return py::module_::import("os").attr("fspath")(path).cast<std::string>();
}

// The bytes a writer of the library puts into memory, written without the interpreter's lock.
template <typename Write>
py::bytes MemoryBytes(Write&& write) {
    // write is called with the lock released and fills data and size with a buffer allocated by
    // the library.
    uint8_t* data = nullptr;
    size_t size = 0;
    int status = 0;
    {
        py::gil_scoped_release release;
        status = write(&data, &size);
    }
    if (status != 0)
        RaiseStatus(status);
    // The buffer is owned from here on, so tavi_free runs after py::bytes has copied it, even if
    // that copy throws.
    std::unique_ptr<uint8_t, void (*)(void*)> owned(data, tavi_free);
    return py::bytes(reinterpret_cast<const char*>(data), size);
}

// The in-memory twin of Write, used whenever no path is given.
py::bytes WriteMemory(const Symbol& symbol, int format, const tavi_write_options& o) {
    return MemoryBytes([&](uint8_t** data, size_t* size) {
        return tavi_symbol_write_memory(symbol.get(), format, &o, data, size);
    });
}

// The file at path, or its bytes when path is None.
py::object WriteTo(const Symbol& s, const std::optional<py::object>& path, int format,
                   const tavi_write_options& o) {
    // A non-None path writes the file and returns None. Otherwise the bytes are returned.
    if (path && !path->is_none()) {
        Write(s, PathText(*path), format, o);
        return py::none();
    }
    return WriteMemory(s, format, o);
}

// Symbol.to_png and Symbol.to_bmp.
template <int F>
py::object WritePicture(const Symbol& s, const std::optional<py::object>& path, int32_t scale) {
    // F fixes the format per binding (TAVI_PNG or TAVI_BMP). The empty Physical means only scale
    // shapes the picture.
    return WriteTo(s, path, F, WriteOptions(scale, {}));
}

// tavicode.labels_pdf: the sheet of labels at path, or its bytes when path is None.
py::object LabelsPdf(const std::optional<py::object>& path, const py::iterable& symbols,
                     std::pair<double, double> pitchMm, const Physical& physical,
                     std::optional<std::pair<double, double>> marginMm,
                     std::pair<double, double> pageMm, std::optional<int32_t> columns,
                     std::optional<int32_t> rows) {
    // Holding a shared_ptr to each symbol keeps it alive while the lock is released, even if the
    // iterable was a generator whose items Python would otherwise drop.
    std::vector<std::shared_ptr<Symbol>> kept;  // alive while the lock is released
    std::vector<const tavi_symbol*> handles;
    // Every item is checked before any work is done. A non-Symbol raises TypeError with its type
    // name.
    for (const py::handle item : symbols) {
        if (!py::isinstance<Symbol>(item))
            throw py::type_error("symbols must be Symbol objects, not " +
                                 std::string(py::str(py::type::of(item).attr("__name__"))));
        kept.push_back(item.cast<std::shared_ptr<Symbol>>());
        handles.push_back(kept.back()->get());
    }
    // Scale is fixed at 4 here. The page margin and page size come from l, not from this Physical,
    // whose margin and page the binding leaves empty.
    const tavi_write_options o = WriteOptions(4, physical);
    tavi_labels_options l;
    tavi_labels_options_init(&l);
    l.pitch_x_mm = pitchMm.first;
    l.pitch_y_mm = pitchMm.second;
    l.page_width_mm = pageMm.first;
    l.page_height_mm = pageMm.second;
    // A given margin must not be negative, e.g. (-1, 5) raises ValueError. An absent margin keeps
    // the init default.
    if (marginMm) {
        l.margin_top_mm = marginMm->first;
        l.margin_left_mm = marginMm->second;
        if (l.margin_top_mm < 0 || l.margin_left_mm < 0)
            throw py::value_error("margin_mm must be 0 or more millimetres");
    }
    // An absent columns or rows value passes 0.
    l.columns = columns.value_or(0);
    l.rows = rows.value_or(0);
    // The same split as WriteTo: a non-None path writes the file and returns None, otherwise the
    // PDF comes back as bytes.
    if (path && !path->is_none()) {
        const std::string file = PathText(*path);
        int status = 0;
        {
            py::gil_scoped_release release;
            status = tavi_labels_pdf(handles.data(), handles.size(), file.c_str(), &o, &l);
        }
        if (status != 0)
            RaiseStatus(status);
        return py::none();
    }
    // The lambda captures handles, o and l by reference. That is valid because MemoryBytes calls
    // it before this frame returns.
    return MemoryBytes([&](uint8_t** data, size_t* size) {
        return tavi_labels_pdf_memory(handles.data(), handles.size(), &o, &l, data, size);
    });
}

// The report, as tavi-decode --report writes it (the library makes the JSON, so the keys are
// the same everywhere).
py::dict Report(const tavi_decoded* d) {
    // The JSON text belongs to the library and is released with tavi_free. A null result is
    // treated as out of memory.
    std::unique_ptr<char, decltype(&tavi_free)> json(tavi_decoded_report_json(d), &tavi_free);
    if (!json)
        throw std::bad_alloc();
    // Parsed with Python's json module, so the dict has exactly the keys of the library's JSON.
    return py::module_::import("json").attr("loads")(py::str(json.get()));
}

// tavicode.DecodeError; it lives as long as the process (the interpreter may end first).
PyObject* decodeError = nullptr;

// (data, report), or DecodeError carrying the report when the symbol cannot be read.
py::tuple Result(tavi_decoded* raw) {
    // A null result carries no status, so the message decides: one starting "cannot read" is
    // raised as a read error (OSError), and anything else is passed on with the argument status.
    if (raw == nullptr) {
        // A file that cannot be read is an OSError; a picture or an array the library does
        // not take, a ValueError.
        const std::string message = tavi_last_error();
        // rfind with position 0 only matches at the start, so this is a prefix test.
        RaiseStatus(message.rfind("cannot read", 0) == 0 ? TAVI_ERROR_READ : TAVI_ERROR_ARGUMENT);
    }
    // Ownership is taken before Report, so the result is freed whether Report throws, DecodeError
    // is raised or the data is returned.
    std::unique_ptr<tavi_decoded, DecodedDeleter> d(raw);
    // The report is built before the status check so that DecodeError can carry it.
    py::dict report = Report(d.get());
    if (tavi_decoded_status(d.get()) != TAVI_DECODED) {
        // Calling the exception class with the message makes the instance. The report is attached
        // as .report, and the instance is set as the pending error that error_already_set
        // propagates.
        py::object e = py::handle(decodeError)(std::string(tavi_decoded_message(d.get())));
        e.attr("report") = report;
        PyErr_SetObject(decodeError, e.ptr());
        throw py::error_already_set();
    }
    // data points into d. py::bytes copies it before d is freed on return.
    size_t size = 0;
    const uint8_t* data = tavi_decoded_data(d.get(), &size);
    return py::make_tuple(py::bytes(reinterpret_cast<const char*>(data), size), report);
}

// pw is the caller's string, so the password pointer stays valid after this function returns and
// until the decode call. Both callers declare pw before calling.
tavi_decode_options DecodeOptions(int32_t cl, const std::optional<py::object>& password,
                                  std::string& pw) {
    tavi_decode_options o;
    tavi_decode_options_init(&o);
    o.cl = cl;
    if (password && !password->is_none()) {
        pw = DataBytes(*password);
        o.password = pw.data();
        o.password_length = pw.size();
    }
    return o;
}

// A 2-D array of bytes, C-contiguous rows or not.
struct Plane {
    // Holding the buffer_info keeps the requested buffer alive, so data stays valid for as long as
    // the Plane exists.
    py::buffer_info info;
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
};

// Accepts only 2-D arrays of single bytes in the formats "B", "b" or "?". Rows must be adjacent
// bytes, and a row stride may not be shorter than a row.
Plane TakePlane(const py::object& image, const char* what) {
    Plane p;
    p.info = py::reinterpret_borrow<py::buffer>(image).request();
    if (p.info.ndim != 2 || p.info.itemsize != 1 ||
        (p.info.format != "B" && p.info.format != "b" && p.info.format != "?"))
        throw py::value_error(std::string(what) + " must be a 2-D array of uint8");
    // Rows one after another from the top, each of adjacent bytes (numpy.ascontiguousarray
    // makes any array so).
    if (p.info.strides[1] != 1 || p.info.strides[0] < p.info.shape[1])
        throw py::value_error(std::string(what) + " must have contiguous rows, top to bottom");
    // The 2^30 cap keeps both sides within int, and keeps width × height within size_t.
    if (p.info.shape[0] > (1 << 30) || p.info.shape[1] > (1 << 30))
        throw py::value_error(std::string(what) + " is too large");
    p.data = static_cast<const uint8_t*>(p.info.ptr);
    p.height = int(p.info.shape[0]);
    p.width = int(p.info.shape[1]);
    // The stride may exceed the width, e.g. a 100-wide slice of a 128-wide array has a stride of
    // 128. tavi_decode_grey is given the stride itself.
    p.stride = size_t(p.info.strides[0]);
    return p;
}

// The branches run in a set order. bytes and bytearray are the contents of a picture file; str or
// path-like is a path; any other buffer is grey pixels; anything else raises TypeError. bytes is
// tested before the buffer case because bytes also supports the buffer protocol.
py::tuple Decode(const py::object& image, int32_t cl, const std::optional<py::object>& password) {
    std::string pw;
    const tavi_decode_options o = DecodeOptions(cl, password, pw);
    tavi_decoded* d = nullptr;
    if (py::isinstance<py::bytes>(image) || py::isinstance<py::bytearray>(image)) {
        const std::string bytes = py::bytes(image).cast<std::string>();
        // In each branch the Python input is turned into C++ values first. The lock stays released
        // until the end of that branch.
        py::gil_scoped_release release;
        d = tavi_decode_picture(bytes.data(), bytes.size(), &o);
    } else if (py::isinstance<py::str>(image) || py::hasattr(image, "__fspath__")) {
        const std::string path = PathText(image);
        py::gil_scoped_release release;
        d = tavi_decode_file(path.c_str(), &o);
    } else if (PyObject_CheckBuffer(image.ptr())) {
        const Plane p = TakePlane(image, "the picture");
        // An empty array, e.g. of shape (0, 50), is refused before the library sees it.
        if (size_t(p.width) * size_t(p.height) == 0)
            throw py::value_error("the picture is empty");
        py::gil_scoped_release release;
        d = tavi_decode_grey(p.data, p.width, p.height, p.stride, &o);
    } else {
        throw py::type_error("decode takes a path, the bytes of a picture or a 2-D uint8 array");
    }
    return Result(d);
}

// tavi_decode_matrix takes no stride, so rows are packed tightly first. With width 30 and stride
// 32, for example, each row's 30 bytes are copied and the 2 padding bytes dropped.
py::tuple DecodeMatrix(const py::object& cells, int32_t cl,
                       const std::optional<py::object>& password) {
    std::string pw;
    const tavi_decode_options o = DecodeOptions(cl, password, pw);
    const Plane p = TakePlane(cells, "the matrix");
    std::string packed(size_t(p.width) * size_t(p.height), '\0');
    // The copy reads Python's buffer, so it runs with the lock held. The lock is released only for
    // the decode itself.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(packed.data() + size_t(y) * p.width, p.data + y * p.stride, size_t(p.width));
    tavi_decoded* d = nullptr;
    {
        py::gil_scoped_release release;
        d = tavi_decode_matrix(reinterpret_cast<const uint8_t*>(packed.data()), p.width, p.height,
                               &o);
    }
    return Result(d);
}

}  // namespace

// Module setup: the docstring, the versions, DecodeError, the Symbol class, then the module
// functions.
PYBIND11_MODULE(tavicode, m) {
    m.doc() =
        "Tavi Code symbols: encode data, write PNG, BMP, SVG and PDF, and read symbols back.\n\n"
        "    symbol = tavicode.encode(\"Lot 4711\")\n"
        "    symbol.to_png(\"lot.png\", scale=8)\n"
        "    data, report = tavicode.decode(\"lot.png\")";
    m.attr("__version__") = TAVICODE_PY_VERSION;
    m.attr("library_version") = std::string(tavi_version());

    // Created once as a subclass of ValueError, so "except ValueError" also catches it. The global
    // keeps a reference that is never released.
    decodeError = PyErr_NewExceptionWithDoc("tavicode.DecodeError",
                                            "A picture or matrix holds no readable symbol; "
                                            ".report says what was found.",
                                            PyExc_ValueError, nullptr);
    // A null result leaves a Python error pending, which error_already_set passes on.
    if (decodeError == nullptr)
        throw py::error_already_set();
    m.attr("DecodeError") = py::handle(decodeError);

    // The shared_ptr holder matches what Encode returns and what LabelsPdf casts to.
    // py::buffer_protocol lets memoryview and numpy view the cells.
    py::class_<Symbol, std::shared_ptr<Symbol>>(m, "Symbol", py::buffer_protocol(),
                                                "An encoded symbol. Made by encode().")
        .def_buffer([](Symbol& s) {
            // Exposes the library's matrix without copying. The shape is (height, width), the
            // strides are (width, 1), and the view is read-only. The const_cast only satisfies
            // buffer_info's parameter type, and the readonly flag stops writes from Python.
            return py::buffer_info(const_cast<uint8_t*>(tavi_symbol_matrix(s.get())),
                                   {py::ssize_t(s.Height()), py::ssize_t(s.Width())},
                                   {py::ssize_t(s.Width()), py::ssize_t(1)}, true);
        })
        .def_property_readonly("width", &Symbol::Width,
                               "Width in cells, the frame included (3X + 3).")
        .def_property_readonly("height", &Symbol::Height,
                               "Height in cells, the frame included (3Y + 3).")
        .def_property_readonly(
            "matrix", [](py::object self) { return py::memoryview(self); },
            "The cells as a read-only 2-D memoryview of bytes (height x width), the top row "
            "first, 1 dark and 0 light; numpy.asarray() views it without copying.")
        .def_property_readonly(
            "status", [](const Symbol& s) { return tavi_symbol_status(s.get()); },
            "0, or the encoder's warning: 1 no data codewords, 2 checks below 30 %.")
        .def_property_readonly("stats", &Stats,
                               "The figures of the statistics computation, as tavi-encode "
                               "--stats prints them.")
        .def("to_png", WritePicture<TAVI_PNG>, py::arg("path") = py::none(), py::arg("scale") = 4,
             "Writes a 1-bit PNG of scale x scale pixels per cell with a one-cell quiet zone, "
             "whole or not at all; without a path, returns its bytes.")
        .def("to_bmp", WritePicture<TAVI_BMP>, py::arg("path") = py::none(), py::arg("scale") = 4,
             "Writes an 8-bit BMP of scale x scale pixels per cell with a one-cell quiet zone; "
             "without a path, returns its bytes.")
        .def(
            "to_svg",
            [](const Symbol& s, const std::optional<py::object>& path, int32_t scale,
               const std::optional<py::object>& cellMm, std::optional<double> cellDots,
               std::optional<double> dpi, int32_t inkSpread, bool round, bool contiguous,
               std::optional<std::pair<double, double>> marginMm,
               std::optional<std::pair<double, double>> pageMm) -> py::object {
                const tavi_write_options o = WriteOptions(
                    scale, {cellMm, cellDots, dpi, inkSpread, round, contiguous, marginMm, pageMm});
                py::object written = WriteTo(s, path, TAVI_SVG, o);
                // Written to memory, SVG arrives as bytes and is returned as str. Writing to a
                // path returns None unchanged.
                return written.is_none() ? written : py::str(written.cast<std::string>());
            },
            py::arg("path") = py::none(), py::kw_only(), py::arg("scale") = 4,
            py::arg("cell_mm") = py::none(), py::arg("cell_dots") = py::none(),
            py::arg("dpi") = py::none(), py::arg("ink_spread") = 100, py::arg("round") = false,
            py::arg("contiguous") = false, py::arg("margin_mm") = py::none(),
            py::arg("page_mm") = py::none(),
            "The SVG document as text, or written to path. Without cell_mm or cell_dots it is "
            "sized in pixels (scale per cell); with them, in millimetres, as the printer draws "
            "it (see to_pdf).")
        .def(
            "to_pdf",
            [](const Symbol& s, const std::optional<py::object>& path,
               const std::optional<py::object>& cellMm, std::optional<double> cellDots,
               std::optional<double> dpi, int32_t inkSpread, bool round, bool contiguous,
               std::optional<std::pair<double, double>> marginMm,
               std::optional<std::pair<double, double>> pageMm, int32_t scale) {
                // Returns None after writing to path, or the PDF bytes.
                return WriteTo(s, path, TAVI_PDF,
                               WriteOptions(scale, {cellMm, cellDots, dpi, inkSpread, round,
                                                    contiguous, marginMm, pageMm}));
            },
            py::arg("path") = py::none(), py::kw_only(), py::arg("cell_mm") = py::none(),
            py::arg("cell_dots") = py::none(), py::arg("dpi") = py::none(),
            py::arg("ink_spread") = 100, py::arg("round") = false, py::arg("contiguous") = false,
            py::arg("margin_mm") = py::none(), py::arg("page_mm") = py::none(),
            py::arg("scale") = 4,
            "Writes a one-page PDF, whole or not at all (without a path, returns its bytes). "
            "cell_mm: the cell in millimetres (a "
            "number or (width, height)), or cell_dots with dpi for a printer; ink_spread in "
            "percent (below 100 shrinks the dark cells); round or contiguous cells; margin_mm "
            "(top, left), 10 mm by default; page_mm (width, height), else the symbol with its "
            "margins on all sides.")
        .def("__repr__", [](const Symbol& s) {
            // Reports the size in cells, e.g. "<tavicode.Symbol 30 x 21 cells>".
            return "<tavicode.Symbol " + std::to_string(s.Width()) + " x " +
                   std::to_string(s.Height()) + " cells>";
        });

    // Everything after data is keyword-only, so encode("x", 18, 18) is refused and x and y must be
    // named.
    m.def("encode", &Encode, py::arg("data"), py::kw_only(), py::arg("x") = py::none(),
          py::arg("y") = py::none(), py::arg("ratio") = 15, py::arg("cl") = 8,
          py::arg("password") = py::none(), py::arg("xyr") = false, py::arg("z") = py::none(),
          py::arg("l") = py::none(), py::arg("g") = py::none(), py::arg("tn") = py::none(),
          py::arg("tt") = py::none(),
          "Encodes data (bytes, or str as UTF-8) into a symbol.\n\n"
          "x, y: the data area in cells (multiples of 3, X 9..189, Y 6..X); without them the "
          "automatic square size for ratio percent of check codewords. cl: bits kept of each "
          "byte (1..8). password: enciphers the data (str as UTF-8, at most 255 bytes). xyr, "
          "z, l, g, tn, tt: the option parameters (None: not present).\n\n"
          "Raises ValueError with the encoder's message, e.g. 'Too much data (-41)'.");
    // Builds a Physical without margin or page: those of the label sheet travel separately as
    // marginMm and pageMm.
    m.def(
        "labels_pdf",
        [](const std::optional<py::object>& path, const py::iterable& symbols,
           std::pair<double, double> pitchMm, const std::optional<py::object>& cellMm,
           std::optional<double> cellDots, std::optional<double> dpi, int32_t inkSpread, bool round,
           bool contiguous, std::optional<std::pair<double, double>> marginMm,
           std::pair<double, double> pageMm, std::optional<int32_t> columns,
           std::optional<int32_t> rows) {
            return LabelsPdf(path, symbols, pitchMm,
                             {cellMm, cellDots, dpi, inkSpread, round, contiguous, {}, {}},
                             marginMm, pageMm, columns, rows);
        },
        py::arg("path"), py::arg("symbols"), py::kw_only(), py::arg("pitch_mm"),
        py::arg("cell_mm") = py::none(), py::arg("cell_dots") = py::none(),
        py::arg("dpi") = py::none(), py::arg("ink_spread") = 100, py::arg("round") = false,
        py::arg("contiguous") = false, py::arg("margin_mm") = py::none(),
        py::arg("page_mm") = std::pair<double, double>(210, 297), py::arg("columns") = py::none(),
        py::arg("rows") = py::none(),
        "Writes symbols as a PDF sheet of labels, whole or not at all (path None: returns its "
        "bytes).\n\n"
        "The labels run across, then down, then on to the next page; each symbol is centred "
        "in its label. pitch_mm (across, down): from one label to the next. margin_mm (top, "
        "left): the page's corner to the first label, else the grid is centred on the page. "
        "page_mm (width, height): A4 by default. columns, rows: fewer than fit (None: as many as "
        "fit). "
        "cell_mm, cell_dots, dpi, ink_spread, round, contiguous: as Symbol.to_pdf draws "
        "each symbol.\n\n"
        "Raises ValueError naming the problem (no symbols, a symbol larger than the pitch, no "
        "label on the page) and OSError when the file cannot be written.");
    // Both decode functions return the (data, report) tuple made by Result, and raise DecodeError
    // with .report when nothing could be read.
    m.def("decode", &Decode, py::arg("image"), py::kw_only(), py::arg("cl") = 8,
          py::arg("password") = py::none(),
          "Reads the symbol of a picture: a path or the bytes of a PNG, BMP or PBM/PGM/PPM "
          "file, or a 2-D uint8 array of grey pixels (0 black). Returns (data, report); the "
          "report holds the keys of tavi-decode --report (size, parameters, blocks, grades).\n\n"
          "Raises DecodeError (a ValueError, with .report) when no symbol can be read, OSError "
          "when the file cannot be read.");
    // The cell matrix goes through the same checks as a picture array. Its rows are packed before
    // decoding.
    m.def("decode_matrix", &DecodeMatrix, py::arg("cells"), py::kw_only(), py::arg("cl") = 8,
          py::arg("password") = py::none(),
          "Reads a cell matrix (a 2-D uint8 array, nonzero dark, the top row first, as "
          "Symbol.matrix). Returns (data, report) like decode().");
}
