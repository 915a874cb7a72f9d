"""orvalo.dask.correct_files on a local cluster of two worker processes, the
one it starts itself without a client, against the tool's own run."""

import hashlib
import json
import subprocess

import numpy as np
import pytest
from PIL import Image

import orvalo
import orvalo.dask
from conftest import PAGES, program, turned

# Fields the tool fills from the run itself rather than from the file.
PER_RUN_FIELDS = ("engine_ms",)


def write_page(path, mask):
    """Writes a page in the format its name says: 1-bit, grey or colour."""
    if path.suffix == ".jpg":
        grey = np.where(mask, np.uint8(30), np.uint8(225))
        Image.fromarray(grey).save(path, quality=90, dpi=(150, 150))
    elif path.suffix == ".bmp":
        grey = np.where(mask, np.uint8(30), np.uint8(225))
        orvalo._orvalo.write(str(path), [np.dstack([grey] * 3)], 150, 150)
    else:
        orvalo._orvalo.write(str(path), [mask], 150, 150)


def comparable(records):
    return sorted(({k: v for k, v in r.items() if k not in PER_RUN_FIELDS} for r in records),
                  key=lambda r: (r["file"], r["page"] or 0))


def tree(folder):
    return {p.relative_to(folder): p.read_bytes() for p in sorted(folder.rglob("*"))
            if p.is_file()}


# Debian 12's distributed starts a local cluster through a call its tornado
# deprecates; nothing of ours to mend.
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_twenty_pages_give_the_tools_records_and_files_and_a_corrupt_one_fails(
        masks, tmp_path, monkeypatch):
    inputs = tmp_path / "in"
    paths = []
    for index in range(19):
        mask = masks[PAGES[index % len(PAGES)].name][::2, ::2]
        folder = inputs / ("a" if index % 2 else "b/c")
        folder.mkdir(parents=True, exist_ok=True)
        path = folder / f"page{index:02}{('.png', '.tif', '.jpg', '.bmp')[index % 4]}"
        write_page(path, turned(np.ascontiguousarray(mask), 90 * (index // 4 % 4)))
        paths.append(path)
    corrupt = inputs / "a" / "corrupt.png"
    corrupt.write_bytes(b"\x89PNG\r\n\x1a\n" + b"\0" * 40)
    paths.insert(7, corrupt)
    digests = {p: hashlib.sha256(p.read_bytes()).hexdigest() for p in paths}
    monkeypatch.chdir(tmp_path)

    # The same relative output folder on both sides, so that the records'
    # outputs match too.
    run = subprocess.run([program("ORVALO_TOOL"), "--json", "--blocks", "-j", "2", "-d", "out",
                          *map(str, paths)], capture_output=True, text=True)
    assert run.returncode == 1, run.stderr
    expected = [json.loads(line) for line in run.stdout.splitlines()]
    (tmp_path / "out").rename(tmp_path / "tool-out")

    records = orvalo.dask.correct_files(paths, "out", workers=2, blocks=True)

    assert [r["file"] for r in records] == [str(p) for p in paths]
    assert comparable(records) == comparable(expected)
    assert tree(tmp_path / "out") == tree(tmp_path / "tool-out")
    [failed] = [r for r in records if r["status"] == "failed"]
    assert failed["file"] == str(corrupt) and failed["output"] is None and failed["error"]
    assert {r["status"] for r in records} >= {"turned", "kept"}
    assert any(r["status"] == "turned" for r in records if r["file"].endswith(".jpg"))
    assert len(tree(tmp_path / "out")) == 19
    assert {p: hashlib.sha256(p.read_bytes()).hexdigest() for p in paths} == digests


def test_an_unknown_decision_is_refused_before_any_work(tmp_path):
    with pytest.raises(ValueError, match="four-way"):
        orvalo.dask.correct_files([PAGES[0]], tmp_path / "out", decision="upright")
    assert not (tmp_path / "out").exists()
