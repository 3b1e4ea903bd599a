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


def test_labels_example(tmp_path):
    (tmp_path / "lots.csv").write_text("lot,item\nL-0001,Bolts M6\nL-0002,Nuts M6 ü\n",
                                       encoding="utf-8")
    run_example("labels.py", "lots.csv", "labels", cwd=tmp_path)
    made = sorted(p.name for p in (tmp_path / "labels").iterdir())
    assert made == ["L-0001.pdf", "L-0002.pdf"]
    assert all(p.read_bytes().startswith(b"%PDF-") for p in (tmp_path / "labels").iterdir())


def test_readme_shows_the_examples_as_they_are():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    for example in ("examples/c/label.c", "examples/python/first.py", "examples/python/labels.py"):
        lines = (ROOT / example).read_text(encoding="utf-8").splitlines()
        indented = "\n".join("    " + line if line.strip() else "" for line in lines)
        assert indented in readme, f"README.md does not show {example} as it is"
