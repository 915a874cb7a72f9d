"""The Python package's figures: the per-call cost of orvalo.detect beyond
its C++ work, and Dask's throughput on two local workers beside the tool's
two worker processes on the same pages.

    python3 bench/python_bench.py --tool build/cli/orvalo [--pages DIR]

Run it with the package importable (installed, or PYTHONPATH=build/python).
Pages default to the repository's scans; every page goes in four turns.
"""

import argparse
import pathlib
import statistics
import subprocess
import tempfile
import time

import numpy as np

import orvalo
import orvalo.dask

REPOSITORY = pathlib.Path(__file__).resolve().parents[1]
A4_PAGE = REPOSITORY / "tests" / "data" / "pages" / "omp_epson.tif"  # 2480 x 3507 at 300 dpi
CALLS = 15


def overhead(page):
    forms = {"bool": page, "uint8 grey": np.where(page, np.uint8(0), np.uint8(255))}
    forms["uint8 RGB"] = np.repeat(forms["uint8 grey"][:, :, None], 3, axis=2)
    for name, array in forms.items():
        walls, inside = [], []
        for _ in range(CALLS):
            start = time.perf_counter()
            result = orvalo.detect(array)
            walls.append((time.perf_counter() - start) * 1000)
            inside.append(result.elapsed_ms)
        # Per call, so that a slow outlier of the C++ work does not count as overhead.
        extra = statistics.median(w - c for w, c in zip(walls, inside))
        cpp = statistics.median(inside)
        print(f"detect, {name:10}: C++ {cpp:8.2f} ms, call {statistics.median(walls):8.2f} ms, "
              f"overhead {extra:.3f} ms = {100 * extra / cpp:.3f} % of the C++ time")


def page_files(pages, folder):
    paths = []
    for source in pages:
        mask = orvalo.read(source)
        for turn in (0, 90, 180, 270):
            path = folder / f"{source.stem}.turn{turn}.tif"
            turned = np.ascontiguousarray(np.rot90(mask, k=-turn // 90))
            orvalo._orvalo.write(str(path), [turned], 300, 300)
            paths.append(path)
    return paths


def throughput(tool, pages):
    from distributed import Client

    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        (scratch / "in").mkdir()
        paths = page_files(pages, scratch / "in")
        start = time.perf_counter()
        subprocess.run([str(tool), "-j", "2", "-d", str(scratch / "tool"), *map(str, paths)],
                       check=True, capture_output=True)
        tool_seconds = time.perf_counter() - start
        start = time.perf_counter()
        for path in paths:
            orvalo.dask.correct_one_file(str(path), str(scratch / "alone" / path.name))
        alone_seconds = time.perf_counter() - start
        start = time.perf_counter()
        with orvalo.dask.local_cluster(2) as cluster, Client(cluster) as client:
            client.wait_for_workers(2)
            started = time.perf_counter()
            records = orvalo.dask.correct_files(paths, scratch / "dask", client)
            dask_seconds = time.perf_counter() - started
        with_start = time.perf_counter() - start
        failed = [r for r in records if r["status"] == "failed"]
        assert not failed, failed
        n = len(paths)
        print(f"{n} pages: orvalo -j 2 {tool_seconds:.2f} s ({n / tool_seconds:.2f} pages/s); "
              f"Dask, 2 workers {dask_seconds:.2f} s ({n / dask_seconds:.2f} pages/s), "
              f"{with_start:.2f} s with the cluster's start; the same work in this process "
              f"alone {alone_seconds:.2f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, type=pathlib.Path, help="the built orvalo")
    parser.add_argument("--pages", type=pathlib.Path, help="a folder of pages (*.tif)")
    options = parser.parse_args()
    pages = sorted(options.pages.glob("*.tif")) if options.pages else sorted(
        (REPOSITORY / "tests" / "data" / "pages").glob("*.tif"))
    if not pages:
        parser.error("no pages found")
    overhead(orvalo.read(A4_PAGE))
    throughput(options.tool, pages)


if __name__ == "__main__":
    main()
