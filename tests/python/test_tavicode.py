"""The Python module as a Python program uses it."""
import gc
import json
import os
import re
import subprocess
import sys
from pathlib import Path

import numpy as np
import pytest

import tavicode

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples" / "python"
DATA = ROOT / "tests" / "data"


def picture(symbol, scale=4, quiet=8):
    """The symbol as grey pixels (0 black) with a white quiet zone."""
    cells = np.asarray(symbol.matrix)
    grey = np.where(np.kron(cells, np.ones((scale, scale), np.uint8)) > 0, 0, 255)
    return np.pad(grey.astype(np.uint8), quiet, constant_values=255)


def test_matrix_is_a_view_that_keeps_the_symbol():
    # A reference symbol, computed independently, cell for cell (the top row first).
    vectors = json.loads((DATA / "encoder-vectors.json").read_text())
    v = next(v for v in vectors if v["name"] == "small-header-odd-rows")
    symbol = tavicode.encode(bytes.fromhex(v["data_hex"]), x=45, y=33, cl=7)
    assert (symbol.width, symbol.height) == (48, 36)
    cells = np.asarray(symbol.matrix)
    assert cells.shape == (36, 48) and cells.dtype == np.uint8
    assert ["".join(map(str, row)) for row in cells] == v["matrix_top_row_first"]
    # No copy: a second view shares the memory, and the memory is read-only.
    assert np.shares_memory(cells, np.asarray(symbol.matrix))
    with pytest.raises(ValueError):
        cells[0, 0] = 0
    del symbol
    gc.collect()
    data, report = tavicode.decode_matrix(cells, cl=7)
    assert data == bytes(b & 0x7F for b in bytes.fromhex(v["data_hex"]))
    assert report["x_cells"] == 45


def test_text_is_utf8_and_options_reach_the_symbol():
    text = "Größe 4 €"
    by_text = tavicode.encode(text, password="geheim", cl=8, z=5, g=100, xyr=True)
    by_bytes = tavicode.encode(text.encode(), password=b"geheim", z=5, g=100, xyr=True)
    assert bytes(by_text.matrix) == bytes(by_bytes.matrix)
    data, report = tavicode.decode_matrix(by_text.matrix, password="geheim")
    assert data.decode() == text
    assert report["parameters"]["z"] == 5 and report["parameters"]["g"] == 100
    assert report["parameters"]["l"] is None and report["parameters"]["xyr"] is True
    # Without the password the enciphered bytes come back.
    assert tavicode.decode_matrix(by_text.matrix)[0] != text.encode()


def test_stats_are_those_of_the_command_line():
    exe = os.environ.get("TAVI_ENCODE")
    if not exe:
        pytest.skip("TAVI_ENCODE (the command-line encoder) is not given")
    run = subprocess.run([exe, "--text", "Lot 4711", "--ratio", "40", "--stats", "-o", os.devnull],
                         capture_output=True, text=True, check=True)
    assert tavicode.encode("Lot 4711", ratio=40).stats == json.loads(run.stderr)


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(data=b"x" * 4457), ValueError, "Too much data (-41)"),
    (dict(data="x", x=30, y=33), ValueError, "Y Cells over than X Cells."),
    (dict(data="x", x=27), ValueError, "x and y go together"),
    (dict(data="x", z=64), ValueError, "Z value is out of range (-13)"),
    (dict(data="x", cl=0), ValueError, "CL value is out of range (-18)"),
    (dict(data="x", password="a\0b"), ValueError,
     "the password holds a zero byte, which would end it there"),
    (dict(data=42), TypeError, "data must be bytes or str, not int"),
])
def test_refused_encodes(kwargs, error, message):
    data = kwargs.pop("data")
    with pytest.raises(error) as caught:
        tavicode.encode(data, **kwargs)
    assert str(caught.value) == message


def test_files_and_pictures_read_back(tmp_path):
    symbol = tavicode.encode(b"\x00\xffbinary\n")
    symbol.to_png(tmp_path / "a.png", scale=3)
    symbol.to_bmp(str(tmp_path / "a.bmp"))
    for source in (tmp_path / "a.png", str(tmp_path / "a.bmp"), (tmp_path / "a.png").read_bytes(),
                   picture(symbol)):
        data, report = tavicode.decode(source)
        assert data == b"\x00\xffbinary\n"
        assert report["decoded"] and report["grades"]["overall"] == "A"

    svg = symbol.to_svg(cell_mm=0.5)
    width = float(re.search(r'width="([0-9.]+)mm"', svg).group(1))
    assert width == pytest.approx((symbol.width + 40) / 2, abs=0.02)  # 10 mm margins
    assert symbol.to_svg(tmp_path / "a.svg") is None
    assert (tmp_path / "a.svg").read_text() == symbol.to_svg()
    symbol.to_pdf(tmp_path / "a.pdf", cell_dots=6, dpi=600, ink_spread=80, round=True)
    assert (tmp_path / "a.pdf").read_bytes().startswith(b"%PDF-")
    # Without a path: the file's bytes.
    assert symbol.to_pdf(cell_dots=6, dpi=600, ink_spread=80, round=True) == \
        (tmp_path / "a.pdf").read_bytes()
    assert symbol.to_png(scale=3) == (tmp_path / "a.png").read_bytes()
    assert tavicode.decode(symbol.to_bmp())[0] == b"\x00\xffbinary\n"


def test_failures_name_the_problem(tmp_path):
    symbol = tavicode.encode("x")
    with pytest.raises(OSError, match=r'^Cannot write ".*/no/a.png": No such file or directory$'):
        symbol.to_png(tmp_path / "no" / "a.png")
    with pytest.raises(ValueError, match="ink_spread must be 0..200 percent"):
        symbol.to_pdf(tmp_path / "a.pdf", cell_mm=0.5, ink_spread=300)
    assert not (tmp_path / "a.pdf").exists()
    with pytest.raises(OSError, match="No such file or directory"):
        tavicode.decode(tmp_path / "none.png")
    with pytest.raises(ValueError):
        tavicode.decode(b"not a picture")
    with pytest.raises(ValueError, match="2-D array of uint8"):
        tavicode.decode(np.zeros((4, 4), np.float32))
    with pytest.raises(ValueError, match="contiguous rows, top to bottom"):
        tavicode.decode(np.flipud(picture(symbol)))
    with pytest.raises(tavicode.DecodeError) as caught:
        tavicode.decode(np.full((60, 60), 255, np.uint8))
    assert caught.value.report["status"] == 1 and not caught.value.report["decoded"]


def run_example(name, *args, cwd):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    return subprocess.run([sys.executable, str(EXAMPLES / name), *args], cwd=cwd, env=env,
                          capture_output=True, text=True, check=True)


def test_first_example(tmp_path):
    out = run_example("first.py", cwd=tmp_path)
    assert out.stdout.splitlines()[-1] == "Lot 4711 A"
    assert (tmp_path / "lot.pdf").read_bytes().startswith(b"%PDF-")


def pdf_pages(pdf, dpi):
    """The pages of a PDF file as grey pixels (0 black), rasterised as a printer puts them."""
    out = subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-aa", "no", "-aaVector", "no"],
                         input=pdf, capture_output=True, check=True).stdout
    pages = []
    while out:
        # Binary PGM: P5, width, height, maxval, one white-space byte, then the pixels.
        fields = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", out)
        width, height = int(fields.group(1)), int(fields.group(2))
        start = fields.end()
        pages.append(np.frombuffer(out[start:start + width * height], np.uint8)
                     .reshape(height, width))
        out = out[start + width * height:]
    return pages


def test_labels_example_makes_a_sheet_whose_labels_read_back(tmp_path):
    lines = [(f"L-{i:04d}", f"Bolts M{i} ü") for i in range(1, 27)]
    (tmp_path / "lots.csv").write_text(
        "lot,item\n" + "".join(f"{lot},{item}\n" for lot, item in lines), encoding="utf-8")
    out = run_example("labels.py", "lots.csv", "labels.pdf", cwd=tmp_path)
    assert out.stdout == "26 labels written to labels.pdf\n"
    dpi = 300
    pages = pdf_pages((tmp_path / "labels.pdf").read_bytes(), dpi)
    # A4 pages of 3 x 8 labels of 70 x 37 mm, the grid centred: 0.5 mm above and below.
    dots = lambda mm: round(mm * dpi / 25.4)
    assert len(pages) == 2
    assert abs(pages[0].shape[0] - dots(297)) <= 1 and abs(pages[0].shape[1] - dots(210)) <= 1
    for place in range(48):
        page, column, row = place // 24, place % 3, place % 24 // 3
        label = pages[page][dots(0.5 + 37 * row):dots(0.5 + 37 * (row + 1)),
                            dots(70 * column):dots(70 * (column + 1))]
        if place >= len(lines):
            assert label.min() == 255, f"place {place + 1} is not empty"
            continue
        data, report = tavicode.decode(np.ascontiguousarray(label))
        assert data.decode() == ";".join(lines[place])
        assert report["grades"]["overall"] in "AB"


@pytest.mark.parametrize("symbols, kwargs, error, message", [
    ([], {}, ValueError, "no symbols for the sheet"),
    (["L-1"], dict(pitch_mm=(70, 5)), ValueError,
     r"symbol 1 measures [0-9.]+ x [0-9.]+ mm, more than the label pitch of 70 x 5 mm"),
    (["L-1"], dict(page_mm=(60, 100)), ValueError,
     r"no label of 70 x 37 mm fits on the page of 60 x 100 mm"),
    (["L-1"], dict(columns=4), ValueError, "4 columns of 70 mm do not fit on a page of 210 mm"),
    (["L-1"], dict(margin_mm=(-1, 0)), ValueError, "margin_mm must be 0 or more millimetres"),
    (["L-1"], dict(ink_spread=300), ValueError, r"ink_spread must be 0\.\.200 percent"),
    (["L-1", "not a symbol"], {}, TypeError, "symbols must be Symbol objects, not str"),
])
def test_labels_pdf_refuses_sheets_it_cannot_print(tmp_path, symbols, kwargs, error, message):
    made = [tavicode.encode(s) if s.startswith("L-") else s for s in symbols]
    options = dict(dict(pitch_mm=(70, 37), cell_mm=0.5), **kwargs)
    with pytest.raises(error, match=f"^{message}$"):
        tavicode.labels_pdf(tmp_path / "sheet.pdf", made, **options)
    assert list(tmp_path.iterdir()) == []


def test_labels_pdf_writes_files_whole_and_gives_the_same_document_as_bytes(tmp_path):
    symbols = (tavicode.encode(f"L-{i}") for i in range(5))  # any iterable
    sheet = tavicode.labels_pdf(None, list(symbols), pitch_mm=(30, 20), page_mm=(100, 50),
                                margin_mm=(5, 5), cell_mm=0.5, round=True)
    path = tmp_path / "sheet.pdf"
    path.write_bytes(b"old")
    path.chmod(0o640)
    assert tavicode.labels_pdf(path, [tavicode.encode(f"L-{i}") for i in range(5)],
                               pitch_mm=(30, 20), page_mm=(100, 50), margin_mm=(5, 5),
                               cell_mm=0.5, round=True) is None
    assert len(path.read_bytes()) == len(sheet) and path.stat().st_mode & 0o777 == 0o640
    assert len(pdf_pages(sheet, 100)) == 1  # 3 x 2 labels fit from 5 mm
    with pytest.raises(OSError, match=r'^Cannot write ".*/no/sheet.pdf": No such file'):
        tavicode.labels_pdf(tmp_path / "no" / "sheet.pdf", [tavicode.encode("x")], pitch_mm=(30, 20))


def test_readme_shows_the_examples_as_they_are():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    for example in ("examples/c/label.c", "examples/python/first.py", "examples/python/labels.py"):
        lines = (ROOT / example).read_text(encoding="utf-8").splitlines()
        indented = "\n".join("    " + line if line.strip() else "" for line in lines)
        assert indented in readme, f"README.md does not show {example} as it is"
