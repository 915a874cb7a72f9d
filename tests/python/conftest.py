"""Shared pieces of the package's tests: the repository's scanned pages, the
C reference (tests/python/reference_page.cpp) and the command-line tool, whose
paths the build gives in ORVALO_REFERENCE and ORVALO_TOOL. Missing pages or
programs fail the tests."""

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
    tool = program("ORVALO_REFERENCE")

    def run(path, tmp_path):
        out = tmp_path / (pathlib.Path(path).stem + ".ref.dib")
        done = subprocess.run([tool, str(path), str(out)], capture_output=True, text=True,
                              check=True)
        return json.loads(done.stdout), out.read_bytes()

    return run


def program(variable):
    path = os.environ.get(variable)
    assert path and os.access(path, os.X_OK), f"{variable} must name a built program"
    return path


@pytest.fixture(scope="session")
def tool():
    """The tool's JSON record of a file's first page."""
    path = program("ORVALO_TOOL")

    def run(page):
        done = subprocess.run([path, "--json", "--blocks", str(page)], capture_output=True,
                              text=True, check=True)
        return json.loads(done.stdout.splitlines()[0])

    return run


@pytest.fixture(scope="session")
def masks():
    """Each repository page as an ink mask, read once."""
    return {page.name: orvalo.read(page) for page in PAGES}
