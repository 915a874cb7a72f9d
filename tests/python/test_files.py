"""read and correct_file through the imaging kit."""

import numpy as np
import pytest

import orvalo
from conftest import PAGES, turned


@pytest.mark.parametrize("suffix, form", [
    (".png", "mask"), (".tif", "mask"), (".bmp", "grey"), (".pgm", "grey"), (".ppm", "rgb"),
    (".png", "rgba"),
])
def test_a_page_comes_back_turned_at_its_own_depth(suffix, form, masks, tmp_path):
    mask = turned(masks[PAGES[1].name], 270)
    grey = np.where(mask, np.uint8(20), np.uint8(230))
    page = {"mask": mask, "grey": grey, "rgb": np.dstack([grey] * 3),
            "rgba": np.dstack([grey] * 3 + [np.full_like(grey, 255)])}[form]
    source, out = tmp_path / ("in" + suffix), tmp_path / "out" / ("out" + suffix)
    orvalo._orvalo.write(str(source), [page], 300, 200)
    before = source.read_bytes()
    assert np.array_equal(orvalo.read(source), page)

    out.parent.mkdir()
    [result] = orvalo.correct_file(source, out, min_confidence=0)
    assert np.array_equal(orvalo.read(out), turned(page, result.turn))
    assert source.read_bytes() == before
    assert not [p for p in out.parent.iterdir() if p != out]


def test_every_page_of_a_tiff_file_is_corrected(masks, tmp_path):
    pages = [turned(masks[PAGES[2].name], 90), masks[PAGES[3].name]]
    source, out = tmp_path / "two.tif", tmp_path / "two.out.tif"
    orvalo._orvalo.write(str(source), pages, 300, 300)
    results = orvalo.correct_file(source, out, min_confidence=0)
    assert len(results) == 2
    for index, (page, result) in enumerate(zip(pages, results)):
        assert np.array_equal(orvalo.read(out, index), turned(page, result.turn))


def test_file_errors_are_os_errors_with_the_reason(tmp_path):
    corrupt = tmp_path / "corrupt.png"
    corrupt.write_bytes(b"\x89PNG\r\n\x1a\n" + b"\0" * 40)
    cases = [
        (lambda: orvalo.read(tmp_path / "missing.tif"), "missing.tif"),
        (lambda: orvalo.read(corrupt), "corrupt.png: "),
        (lambda: orvalo.correct_file(PAGES[0], tmp_path / "a.jpg"), "lossless"),
        (lambda: orvalo.correct_file(corrupt, corrupt), "replace the input"),
        (lambda: orvalo.correct_file(PAGES[0], tmp_path / "a.xyz"), "a.xyz: "),
    ]
    for call, text in cases:
        with pytest.raises(OSError) as failure:
            call()
        assert text in str(failure.value)
    assert corrupt.read_bytes().startswith(b"\x89PNG")
