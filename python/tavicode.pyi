"""Tavi Code symbols: encode data, write PNG, BMP, SVG and PDF, and read symbols back."""
import os
from typing import Any, Iterable, Optional, Tuple, Union, overload

__version__: str
library_version: str

_Path = Union[str, "os.PathLike[str]"]
_Pair = Tuple[float, float]

class DecodeError(ValueError):
    """A picture or matrix holds no readable symbol; .report says what was found."""
    report: dict[str, Any]

class Symbol:
    """An encoded symbol. Made by encode()."""
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def matrix(self) -> memoryview: ...
    @property
    def status(self) -> int: ...
    @property
    def stats(self) -> dict[str, Union[int, float]]: ...
    def __buffer__(self, flags: int) -> memoryview: ...
    @overload
    def to_png(self, path: _Path, scale: int = 4) -> None: ...
    @overload
    def to_png(self, path: None = None, scale: int = 4) -> bytes: ...
    @overload
    def to_bmp(self, path: _Path, scale: int = 4) -> None: ...
    @overload
    def to_bmp(self, path: None = None, scale: int = 4) -> bytes: ...
    def to_svg(
        self,
        path: Optional[_Path] = None,
        *,
        scale: int = 4,
        cell_mm: Union[None, float, _Pair] = None,
        cell_dots: Optional[float] = None,
        dpi: Optional[float] = None,
        ink_spread: int = 100,
        round: bool = False,
        contiguous: bool = False,
        margin_mm: Optional[_Pair] = None,
        page_mm: Optional[_Pair] = None,
    ) -> Optional[str]: ...
    def to_pdf(
        self,
        path: Optional[_Path] = None,
        *,
        cell_mm: Union[None, float, _Pair] = None,
        cell_dots: Optional[float] = None,
        dpi: Optional[float] = None,
        ink_spread: int = 100,
        round: bool = False,
        contiguous: bool = False,
        margin_mm: Optional[_Pair] = None,
        page_mm: Optional[_Pair] = None,
        scale: int = 4,
    ) -> Optional[bytes]: ...

def encode(
    data: Union[bytes, str],
    *,
    x: Optional[int] = None,
    y: Optional[int] = None,
    ratio: int = 15,
    cl: int = 8,
    password: Union[None, bytes, str] = None,
    xyr: bool = False,
    z: Optional[int] = None,
    l: Optional[int] = None,
    g: Optional[int] = None,
    tn: Optional[int] = None,
    tt: Optional[int] = None,
) -> Symbol: ...

def labels_pdf(
    path: Optional[_Path],
    symbols: Iterable[Symbol],
    *,
    pitch_mm: _Pair,
    cell_mm: Union[None, float, _Pair] = None,
    cell_dots: Optional[float] = None,
    dpi: Optional[float] = None,
    ink_spread: int = 100,
    round: bool = False,
    contiguous: bool = False,
    margin_mm: Optional[_Pair] = None,
    page_mm: _Pair = (210, 297),
    columns: Optional[int] = None,
    rows: Optional[int] = None,
) -> Optional[bytes]: ...

def decode(
    image: Union[_Path, bytes, Any], *, cl: int = 8, password: Union[None, bytes, str] = None
) -> Tuple[bytes, dict[str, Any]]: ...

def decode_matrix(
    cells: Any, *, cl: int = 8, password: Union[None, bytes, str] = None
) -> Tuple[bytes, dict[str, Any]]: ...
