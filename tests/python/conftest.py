"""Shared pieces of the package's tests: the repository's scanned pages and
the C reference (tests/python/reference_page.cpp), whose path the build gives
in ORVALO_REFERENCE. Missing pages or a missing reference fail the tests."""

import json
import os
import pathlib
import subprocess

import numpy as np
import pytest

import orvalo

REPO = pathlib.Path(__file__).resolve().parents[2]
PAGES = sorted((REPO / "tests" / "data" / "pages").glob("*.tif")) + sorted(
    (REPO / "samples").glob("*.tif"))
assert len(PAGES) >= 6, f"the repository's sample pages are missing under {REPO}"


def turned(array, turn):
    """``array`` turned clockwise by ``turn`` degrees."""
    return np.ascontiguousarray(np.rot90(array, k=-(turn // 90), axes=(0, 1)))


def same_decision(a, b):
    return (a.turn, a.decided, a.confidence, a.patch_count, a.on_side) == (
        b.turn, b.decided, b.confidence, b.patch_count, b.on_side)


@pytest.fixture(scope="session")
def reference():
    tool = os.environ.get("ORVALO_REFERENCE")
    assert tool and os.access(tool, os.X_OK), \
        "ORVALO_REFERENCE must name the built orvalo_python_reference"

    def run(path, tmp_path):
        out = tmp_path / (pathlib.Path(path).stem + ".ref.dib")
        done = subprocess.run([tool, str(path), str(out)], capture_output=True, text=True,
                              check=True)
        return json.loads(done.stdout), out.read_bytes()

    return run


@pytest.fixture(scope="session")
def masks():
    """Each repository page as an ink mask, read once."""
    return {page.name: orvalo.read(page) for page in PAGES}
