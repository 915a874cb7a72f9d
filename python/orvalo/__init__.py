"""Orvalo: straighten scanned document pages from Python.

Pages
-----
A page is one of

* a 2-D ``bool`` array: ``True`` is ink;
* a 2-D ``uint8`` array of grey levels, or a 3-D ``uint8`` array of shape
  ``(height, width, channels)`` with 1 (grey), 3 (RGB) or 4 (RGBA) channels.
  A pixel is ink when it is nearer black than white, as the command-line tool
  reduces pages: grey levels 0 to 127 are ink, 128 to 255 paper; a colour is
  ink when ``r + g + b <= 382``; alpha is ignored. A 0/1 ``uint8`` mask is
  therefore all ink: pass it as ``mask.astype(bool)``;
* a Pillow image of mode ``1``, ``L``, ``LA``, ``P``, ``RGB`` or ``RGBA``
  (``LA`` and ``P`` are read as ``L`` and ``RGB``).

Arrays must be C-contiguous; they are read in place, without a copy. Any other
dtype, shape or layout raises ``ValueError``; files that cannot be read or
written raise ``OSError``, both with the text of the library that refused.
The C++ work runs without the GIL, so threads correct pages side by side.

Records
-------
``correct_file`` and ``orvalo.dask.correct_files`` return the command-line
tool's own JSON records (``orvalo --json``, described in its manual page under
"JSON records"), one ``dict`` per page, or per file for a file that failed as
a whole: ``version``, ``file``, ``page``, ``pages``, ``status`` (``"turned"``,
``"kept"``, ``"undecided"`` or ``"failed"``), ``output``, ``turn``
(clockwise degrees), ``decision``, ``confidence``, ``lossless``, ``width``,
``height``, ``bits_per_pixel``, ``output_width``, ``output_height``, the
engine's fields, and ``error`` for a failure. The files are written by the
tool's rules, by the same code.
"""

from __future__ import annotations

import json
import os
from dataclasses import dataclass
from typing import Any, Dict, List, NamedTuple, Optional, Tuple, Union

import numpy as np

from . import _orvalo

__all__ = ["Block", "Detection", "correct", "correct_file", "default_threshold", "detect",
           "engine_page", "read"]

Image = Any
"""A numpy array or a Pillow image, as the module docstring describes."""

Record = Dict[str, Any]
"""One of the tool's JSON records (``orvalo --json``), as a ``dict``."""

_TURNS = (0, 90, 180, 270)


class Block(NamedTuple):
    """A layout block the engine found, in pixels of the page as given (row 0
    at the top): ``kind`` is ``"text"`` or ``"other"``, ``right`` is exclusive
    and ``bottom`` inclusive, as in the tool's JSON records."""

    kind: str
    left: int
    top: int
    right: int
    bottom: int


@dataclass(frozen=True)
class Detection:
    """What ``detect`` found on a page.

    ``turn`` is the clockwise turn in degrees (0, 90, 180, 270) that makes the
    page upright; it is the best guess even when ``decided`` is false, that is
    when ``confidence`` is below the threshold in force. ``on_side`` is the
    engine's own verdict: the page lies on its side and the engine turns it.
    ``patch_count`` is the number of text patches the decision rests on;
    ``elapsed_ms`` the time the C++ code spent on the page. ``blocks`` (the
    engine's layout blocks) and ``deciding_block`` (the index of the block
    its verdict rests on, ``None`` when none decided) are filled only when
    ``detect`` is asked for blocks.
    """

    turn: int
    decided: bool
    confidence: float
    patch_count: int
    on_side: bool
    elapsed_ms: float
    blocks: Optional[Tuple[Block, ...]] = None
    deciding_block: Optional[int] = None

    def __repr__(self) -> str:
        sure = "decided" if self.decided else "undecided"
        layout = "" if self.blocks is None else f", blocks={len(self.blocks)}"
        return (f"Detection(turn={self.turn}, {sure}, confidence={self.confidence:.3f}, "
                f"on_side={self.on_side}, patches={self.patch_count}{layout})")


def default_threshold() -> float:
    """The confidence at or above which a turn counts as decided."""
    return _orvalo.default_threshold()


def _is_pil(image: Image) -> bool:
    return hasattr(image, "mode") and hasattr(image, "getbands")


def _pil_array(image: Image) -> np.ndarray:
    if image.mode == "1":
        return ~np.asarray(image, dtype=bool)
    if image.mode == "LA":
        image = image.convert("L")
    elif image.mode == "P":
        image = image.convert("RGB")
    elif image.mode not in ("L", "RGB", "RGBA"):
        raise ValueError(f"orvalo: Pillow images of mode {image.mode!r} are not pages; "
                         "convert them to L or RGB first")
    return np.asarray(image)


def _page_array(image: Image) -> np.ndarray:
    if _is_pil(image):
        return _pil_array(image)
    if not isinstance(image, np.ndarray):
        raise ValueError(f"orvalo: a page is a numpy array or a Pillow image, "
                         f"not {type(image).__name__}")
    return image


def _threshold(min_confidence: Optional[float]) -> float:
    return -1.0 if min_confidence is None else float(min_confidence)


def detect(image: Image, *, blocks: bool = False,
           min_confidence: Optional[float] = None) -> Detection:
    """The turn that makes the page upright, and the engine's verdict.

    ``blocks=True`` adds the engine's block list. ``min_confidence`` replaces
    the built-in threshold (``default_threshold()``) for ``decided``; a
    negative value or NaN keeps the built-in one.
    """
    found = _orvalo.detect(_page_array(image), _threshold(min_confidence), blocks)
    layout = None if found[6] is None else tuple(Block(*b) for b in found[6])
    return Detection(*found[:6], blocks=layout, deciding_block=found[7])


def _turned(array: np.ndarray, turn: int) -> np.ndarray:
    # np.rot90 turns counter-clockwise for positive k.
    return np.ascontiguousarray(np.rot90(array, k=-(turn // 90), axes=(0, 1)))


def _turned_pil(image: Image, turn: int) -> Image:
    from PIL import Image as PilImage

    if turn == 0:
        return image.copy()
    methods = {90: PilImage.Transpose.ROTATE_270, 180: PilImage.Transpose.ROTATE_180,
               270: PilImage.Transpose.ROTATE_90}
    turned = image.transpose(methods[turn])
    if turn != 180 and "dpi" in image.info:
        turned.info["dpi"] = tuple(reversed(image.info["dpi"]))
    return turned


def correct(image: Image, *,
            min_confidence: Optional[float] = None) -> Tuple[Image, Detection]:
    """The page turned upright, and what ``detect`` found.

    The page is turned by ``result.turn`` when the turn is decided and left as
    it is otherwise. The page comes back as a new array (or Pillow image) of
    the input's dtype, channels and mode, turned exactly, pixel for pixel.
    """
    result = detect(image, min_confidence=min_confidence)
    turn = result.turn if result.decided else 0
    if _is_pil(image):
        return _turned_pil(image, turn), result
    return _turned(image, turn), result


def engine_page(image: Image) -> bytes:
    """The page the engine's exports return for this page, byte for byte.

    The page is reduced to 1 bit as ``detect`` reduces it and handed to
    ``Orvalo_Init``/``Orvalo_Run``/``Orvalo_GetPortretImage``; the result is the
    returned block: a 40-byte bitmap header, two palette entries and the rows,
    bottom row first, as ``engine/include/Orvalo.h`` describes.
    """
    return _orvalo.engine_page(_page_array(image))


def read(path: Union[str, os.PathLike], page: int = 0) -> np.ndarray:
    """Page ``page`` (0 first) of an image file, read by the imaging kit.

    Every format the command-line tool reads works. A 1-bit page comes back as
    a ``bool`` array (``True`` is ink), a grey page as 2-D ``uint8``, colour
    pages as ``(height, width, 3)`` RGB or ``(height, width, 4)`` RGBA ``uint8``.
    """
    return _orvalo.read(os.fspath(path), page)[0]


def _tool_records(job: tuple, decision: str, min_confidence: Optional[float],
                  blocks: bool) -> List[Record]:
    lines = _orvalo.correct_file(job, decision, _threshold(min_confidence), blocks, False)
    return [json.loads(line) for line in lines]


def correct_file(path: Union[str, os.PathLike], out: Union[str, os.PathLike], *,
                 decision: str = "four-way", min_confidence: Optional[float] = None,
                 blocks: bool = False) -> List[Record]:
    """Corrects every page of ``path`` and writes the file to ``out``, as
    ``orvalo -o OUT --json PATH`` does; returns the tool's records.

    A kept file is copied byte for byte; a turned one in its own format is the
    scan turned exactly at its own depth (a JPEG losslessly where it can be,
    else with ``"lossless": false``; a PDF by its pages' rotation); another
    format is decoded, turned and encoded as the name of ``out`` asks. ``out``
    is written beside its final name and renamed when complete, and may not be
    the input. ``decision`` is ``"four-way"`` or ``"engine"`` (the tool's
    ``--decision``), ``blocks`` adds the engine's block list to the records.
    A file that cannot be read, corrected or written raises ``OSError`` with
    the tool's reason.
    """
    [job] = _orvalo.plan_files([os.fsencode(path)], os.fsencode(out), b"", b"", False)
    records = _tool_records(job, decision, min_confidence, blocks)
    for record in records:
        if record["status"] == "failed":
            raise OSError(f"{record['file']}: {record['error']}")
    return records
