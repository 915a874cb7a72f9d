"""The Python package's figures: the per-call cost of orvalo.detect beyond
its C++ work, and Dask's throughput on two local workers beside the tool's
two worker processes on the same pages.

    python3 bench/python_bench.py --tool build/cli/orvalo [--pages DIR] [--copies N]

Run it with the package importable (installed, or PYTHONPATH=build/python).
Pages default to the repository's scans; every page goes in four turns,
each in N copies.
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


def page_files(pages, folder, copies):
    paths = []
    for source in pages:
        mask = orvalo.read(source)
        for turn in (0, 90, 180, 270):
            turned = np.ascontiguousarray(np.rot90(mask, k=-turn // 90))
            for copy in range(copies):
                path = folder / f"{source.stem}.turn{turn}.{copy}.tif"
                orvalo._orvalo.write(str(path), [turned], 300, 300)
                paths.append(path)
    return paths


def timed(run):
    start = time.perf_counter()
    result = run()
    return time.perf_counter() - start, result


def throughput(tool, pages, copies):
    """The same files, the same work (the tool's four-way decision and its
    writing at full depth, by the same code) by the tool's two worker
    processes, by Dask's two local workers and in this process alone."""
    from distributed import Client

    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        (scratch / "in").mkdir()
        paths = page_files(pages, scratch / "in", copies)
        n = len(paths)
        rows = []
        seconds, _ = timed(lambda: subprocess.run(
            [str(tool), "-j", "2", "-d", str(scratch / "tool"), *map(str, paths)], check=True,
            capture_output=True))
        rows.append(("`orvalo -j 2`", seconds))
        (scratch / "alone").mkdir()
        seconds, _ = timed(lambda: [orvalo.correct_file(p, scratch / "alone" / p.name)
                                    for p in paths])
        rows.append(("`orvalo.correct_file` in one process, no Dask", seconds))
        start = time.perf_counter()
        with orvalo.dask.local_cluster(2) as cluster, Client(cluster) as client:
            client.wait_for_workers(2)
            started = time.perf_counter() - start
            cold, records = timed(lambda: orvalo.dask.correct_files(paths, scratch / "d1", client))
            warm, _ = timed(lambda: orvalo.dask.correct_files(paths, scratch / "d2", client))
        rows.append(("`orvalo.dask.correct_files`, 2 workers, first run after start", cold))
        rows.append(("the same, second run (workers warm)", warm))
        rows.append(("the first run with the cluster's start", started + cold))
        failed = [r for r in records if r["status"] == "failed"]
        assert not failed, failed
        tool_seconds = rows[0][1]
        print(f"{n} pages")
        for name, seconds in rows:
            print(f"| {name} | {seconds:.2f} s | {n / seconds:.2f} | "
                  f"{100 * (seconds / tool_seconds - 1):+.0f} % |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, type=pathlib.Path, help="the built orvalo")
    parser.add_argument("--pages", type=pathlib.Path, help="a folder of pages (*.tif)")
    parser.add_argument("--copies", type=int, default=10,
                        help="files of each page in each turn (10: 200 files of the 5 scans)")
    options = parser.parse_args()
    pages = sorted(options.pages.glob("*.tif")) if options.pages else sorted(
        (REPOSITORY / "tests" / "data" / "pages").glob("*.tif"))
    if not pages:
        parser.error("no pages found")
    overhead(orvalo.read(A4_PAGE))
    throughput(options.tool, pages, options.copies)


if __name__ == "__main__":
    main()
