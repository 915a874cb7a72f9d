"""orvalo.dask.correct_files on a local cluster of two worker processes, the
one it starts itself without a client."""

import hashlib

import numpy as np

import orvalo
import orvalo.dask
from conftest import PAGES, turned


def test_twenty_pages_come_back_as_records_and_files_and_a_corrupt_one_fails(masks, tmp_path):
    inputs = tmp_path / "in"
    paths = []
    for index in range(19):
        mask = masks[PAGES[index % len(PAGES)].name][::2, ::2]
        folder = inputs / ("a" if index % 2 else "b/c")
        folder.mkdir(parents=True, exist_ok=True)
        path = folder / f"page{index:02}.png"
        orvalo._orvalo.write(str(path), [turned(np.ascontiguousarray(mask), 90 * (index % 4))],
                             150, 150)
        paths.append(path)
    corrupt = inputs / "a" / "corrupt.png"
    corrupt.write_bytes(b"\x89PNG\r\n\x1a\n" + b"\0" * 40)
    paths.insert(7, corrupt)
    digests = {p: hashlib.sha256(p.read_bytes()).hexdigest() for p in paths}

    records = orvalo.dask.correct_files(paths, tmp_path / "out", workers=2, min_confidence=0)

    assert [r["file"] for r in records] == [str(p) for p in paths]
    for path, record in zip(paths, records):
        if path == corrupt:
            assert record["status"] == "failed" and record["output"] is None
            assert "corrupt.png" in record["error"]
            continue
        expected = tmp_path / "expected" / path.name
        expected.parent.mkdir(exist_ok=True)
        [result] = orvalo.correct_file(path, expected, min_confidence=0)
        output = tmp_path / "out" / path.relative_to(inputs)
        assert record == {
            "file": str(path), "page": 1, "status": "turned" if result.turn else "kept",
            "output": str(output), "turn": result.turn, "decided": True,
            "confidence": result.confidence, "on_side": result.on_side,
            "width": orvalo.read(path).shape[1], "height": orvalo.read(path).shape[0],
            "elapsed_ms": record["elapsed_ms"], "error": None}
        assert output.read_bytes() == expected.read_bytes()
    assert {p: hashlib.sha256(p.read_bytes()).hexdigest() for p in paths} == digests
    assert sorted(p.name for p in (tmp_path / "out").rglob("*") if p.is_file()) == sorted(
        p.name for p in paths if p != corrupt)
