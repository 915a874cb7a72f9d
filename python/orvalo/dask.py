"""Correct many files on a Dask cluster.

``correct_files`` sends one task per file to the cluster's workers; each
worker reads, corrects and writes its file with ``orvalo`` itself, so every
worker's environment must have the package installed (the same version as
the client). Outputs mirror the inputs' folder tree under ``out_dir``; each
is written beside its final name and renamed when complete, never over an
input. The records are described in ``orvalo``'s docstring; a file that
fails gives records with status ``"failed"`` and the reason, and the other
files go on.
"""

from __future__ import annotations

import os
from typing import Any, Dict, Iterable, List, Optional, Union

import orvalo

__all__ = ["correct_files", "local_cluster"]

Record = Dict[str, Any]


def _failed(path: str, error: str, page: int = 1) -> Record:
    return {"file": path, "page": page, "status": "failed", "output": None, "turn": 0,
            "decided": False, "confidence": 0.0, "on_side": False, "width": 0, "height": 0,
            "elapsed_ms": 0.0, "error": error}


def _page_record(path: str, page: int, size: tuple, result: orvalo.Detection,
                 output: str) -> Record:
    turn = result.turn if result.decided else 0
    return {"file": path, "page": page, "status": "turned" if turn else "kept",
            "output": output, "turn": turn, "decided": result.decided,
            "confidence": result.confidence, "on_side": result.on_side,
            "width": size[1], "height": size[0], "elapsed_ms": result.elapsed_ms,
            "error": None}


def correct_one_file(path: str, output: str, min_confidence: Optional[float] = None
                     ) -> List[Record]:
    """Corrects one file into ``output``: the task each worker runs."""
    try:
        os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
        refusal = orvalo._write_refusal(path, output)
        if refusal:
            raise OSError(f"{output}: {refusal}")
        pages, results, sizes, dpi = orvalo._corrected_pages(path, min_confidence)
        orvalo._orvalo.write(output, pages, *dpi)
    except (OSError, ValueError, MemoryError) as error:
        return [_failed(path, str(error))]
    return [_page_record(path, k + 1, size, result, output)
            for k, (size, result) in enumerate(zip(sizes, results))]


def output_names(paths: List[str], out_dir: str, format: Optional[str] = None) -> List[str]:
    """Where each input goes: its path below the inputs' common folder,
    under ``out_dir``, with the extension ``format`` when it is given."""
    folders = [os.path.dirname(os.path.abspath(p)) for p in paths]
    root = os.path.commonpath(folders) if folders else ""
    names = []
    for path in paths:
        name = os.path.join(out_dir, os.path.relpath(os.path.abspath(path), root))
        if format:
            name = os.path.splitext(name)[0] + "." + format.lstrip(".")
        names.append(name)
    return names


def local_cluster(workers: Optional[int] = None) -> Any:
    """A ``distributed.LocalCluster`` of ``workers`` processes for orvalo.

    Dask's nanny gives each worker ``MALLOC_TRIM_THRESHOLD_=65536``, which
    makes every large buffer the engine takes fresh memory from the system
    and about doubles its time; these workers start without it. Workers
    started elsewhere (``dask worker``) should drop it too: set
    ``distributed.nanny.pre-spawn-environ`` in their Dask configuration.
    """
    import dask as dask_core
    from distributed import LocalCluster

    environ = {name: value for name, value in
               dask_core.config.get("distributed.nanny.pre-spawn-environ").items()
               if name != "MALLOC_TRIM_THRESHOLD_"}
    with dask_core.config.set({"distributed.nanny.pre-spawn-environ": environ}):
        return LocalCluster(n_workers=workers, processes=True, dashboard_address=None)


def correct_files(paths: Iterable[Union[str, os.PathLike]], out_dir: Union[str, os.PathLike],
                  client: Any = None, *, format: Optional[str] = None,
                  min_confidence: Optional[float] = None, workers: Optional[int] = None
                  ) -> List[Record]:
    """Corrects every file on a Dask cluster; one record per page, in input order.

    ``client`` is a ``distributed.Client``; without one, ``local_cluster``
    starts ``workers`` processes (Dask's default count when ``None``) and
    closes them again. ``format`` gives every output that extension (as the tool's
    ``--format``); otherwise an output keeps its input's.
    """
    from distributed import Client

    paths = [os.fspath(p) for p in paths]
    outputs = output_names(paths, os.fspath(out_dir), format)
    own = client is None
    if own:
        cluster = local_cluster(workers)
        client = Client(cluster)
    try:
        futures = client.map(correct_one_file, paths, outputs, min_confidence=min_confidence,
                             pure=False)
        records: List[Record] = []
        for path, future in zip(paths, futures):
            try:
                records.extend(future.result())
            except Exception as error:  # a worker lost or a task that broke: still a record
                records.append(_failed(path, f"{type(error).__name__}: {error}"))
        return records
    finally:
        if own:
            client.close()
            cluster.close()
