"""read and correct_file through the imaging kit."""

import json
import subprocess

import numpy as np
import pytest
from PIL import Image

import orvalo
from conftest import PAGES, program, turned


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
    [record] = orvalo.correct_file(source, out, min_confidence=0)
    assert record["status"] == "turned" and record["output"] == str(out)
    assert np.array_equal(orvalo.read(out), turned(page, record["turn"]))
    assert source.read_bytes() == before
    assert not [p for p in out.parent.iterdir() if p != out]


def test_every_page_of_a_tiff_file_is_corrected(masks, tmp_path):
    pages = [turned(masks[PAGES[2].name], 90), masks[PAGES[3].name]]
    source, out = tmp_path / "two.tif", tmp_path / "two.out.tif"
    orvalo._orvalo.write(str(source), pages, 300, 300)
    records = orvalo.correct_file(source, out, min_confidence=0)
    assert [r["page"] for r in records] == [1, 2]
    for index, (page, record) in enumerate(zip(pages, records)):
        assert np.array_equal(orvalo.read(out, index), turned(page, record["turn"]))


def test_file_errors_are_os_errors_with_the_reason(tmp_path):
    corrupt = tmp_path / "corrupt.png"
    corrupt.write_bytes(b"\x89PNG\r\n\x1a\n" + b"\0" * 40)
    cases = [
        (lambda: orvalo.read(tmp_path / "missing.tif"), "missing.tif"),
        (lambda: orvalo.read(corrupt), "corrupt.png: "),
        (lambda: orvalo.correct_file(corrupt, corrupt), "replace the input"),
        (lambda: orvalo.correct_file(PAGES[0], tmp_path / "a.xyz"), "as .xyz files"),
        (lambda: orvalo.correct_file(corrupt, tmp_path / "b.png"), "corrupt.png: "),
    ]
    for call, text in cases:
        with pytest.raises(OSError) as failure:
            call()
        assert text in str(failure.value)
    assert corrupt.read_bytes().startswith(b"\x89PNG")


@pytest.mark.parametrize("source_name, out_name, turn", [
    ("in.png", "out.png", 0),     # kept: a byte copy
    ("in.png", "out.png", 90),    # turned in its own format
    ("in.png", "out.tif", 270),   # converted
    ("in.jpg", "out.jpg", 180),   # JPEG turned as JPEG, losslessly where it can be
    ("in.jpg", "out.jpg", 0),
    ("in.tif", "out.bmp", 90),
])
def test_a_file_is_written_and_reported_as_the_tool_writes_it(source_name, out_name, turn,
                                                              masks, tmp_path):
    mask = turned(masks[PAGES[0].name], turn)
    source = tmp_path / source_name
    if source.suffix == ".jpg":
        Image.fromarray(np.where(mask, np.uint8(25), np.uint8(230))).save(source, quality=85)
    else:
        orvalo._orvalo.write(str(source), [mask], 300, 300)
    tool_out, out = tmp_path / ("tool-" + out_name), tmp_path / out_name
    run = subprocess.run([program("ORVALO_TOOL"), "--json", "-o", str(tool_out), str(source)],
                         capture_output=True, text=True, check=True)
    [expected] = [json.loads(line) for line in run.stdout.splitlines()]

    [record] = orvalo.correct_file(source, out)

    assert record == dict(expected, output=str(out))
    assert out.read_bytes() == tool_out.read_bytes()
    if record["turn"] == 0 and source.suffix == out.suffix:
        assert out.read_bytes() == source.read_bytes()
