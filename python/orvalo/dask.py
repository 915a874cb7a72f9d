"""Correct many files on a Dask cluster.

``correct_files`` does what ``orvalo --json -d OUT_DIR PATHS...`` does, with
Dask's workers in place of the tool's worker processes: the outputs are
planned once on the client as the tool plans them (the inputs' folder tree
mirrored under ``out_dir``, never over an input), and each worker corrects,
writes and reports whole files by the tool's own code, so every worker's
environment must have the package installed (the same version as the client)
and see the inputs and ``out_dir`` under the same paths. Files go to the
workers in batches, a few per worker thread, so that a task is worth its
round trip. The records are the tool's (see ``orvalo``'s docstring); a file
that fails comes back as its failed record, and the others go on.
"""

from __future__ import annotations

import math
import os
from typing import Any, Iterable, List, Optional, Union

import orvalo
from orvalo import Record, _orvalo

__all__ = ["correct_files", "local_cluster"]

# Batches per worker thread: enough that a slow batch does not leave the
# others idle at the end, few enough that each task carries many pages.
_BATCHES_PER_THREAD = 4


def correct_batch(jobs: List[tuple], decision: str, min_confidence: Optional[float],
                  blocks: bool) -> List[List[Record]]:
    """Each planned file corrected in turn, and its records: the task each
    worker runs."""
    return [orvalo._tool_records(job, decision, min_confidence, blocks) for job in jobs]


def _lost(job: tuple, reason: str) -> List[Record]:
    # The tool's record of a file refused as a whole, with the reason the
    # task did not come back.
    return orvalo._tool_records(job[:4] + (reason.encode(),), "four-way", None, False)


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
                  decision: str = "four-way", min_confidence: Optional[float] = None,
                  blocks: bool = False, workers: Optional[int] = None) -> List[Record]:
    """Corrects every file on a Dask cluster; the tool's records, in input order.

    ``client`` is a ``distributed.Client``; without one, ``local_cluster``
    starts ``workers`` processes (Dask's default count when ``None``) and
    closes them again. ``format`` (the tool's ``--format``) gives every output
    that extension; otherwise an output keeps its input's. ``decision``,
    ``min_confidence`` and ``blocks`` are the tool's ``--decision``,
    ``--min-confidence`` and ``--blocks``.
    """
    from distributed import Client

    if decision not in ("four-way", "engine"):  # refused here rather than by every task
        raise ValueError(f'orvalo: the decision is "four-way" or "engine", not "{decision}"')
    names = [os.fsencode(p) for p in paths]
    jobs = _orvalo.plan_files(names, b"", os.fsencode(out_dir), os.fsencode(format or ""),
                              False)
    own = client is None
    if own:
        cluster = local_cluster(workers)
        client = Client(cluster)
    try:
        work = [k for k, job in enumerate(jobs) if not job[4]]
        threads = max(1, sum(client.nthreads().values()))
        size = max(1, math.ceil(len(work) / (threads * _BATCHES_PER_THREAD)))
        batches = [work[k:k + size] for k in range(0, len(work), size)]
        futures = client.map(correct_batch, [[jobs[k] for k in batch] for batch in batches],
                             decision=decision, min_confidence=min_confidence, blocks=blocks,
                             pure=False)
        per_file: List[List[Record]] = [[] for _ in jobs]
        for batch, future in zip(batches, futures):
            try:
                for k, records in zip(batch, future.result()):
                    per_file[k] = records
            except Exception as error:  # a worker lost or a task that broke: still records
                for k in batch:
                    per_file[k] = _lost(jobs[k], f"{type(error).__name__}: {error}")
        for k, job in enumerate(jobs):
            if job[4]:
                per_file[k] = orvalo._tool_records(job, decision, min_confidence, blocks)
        return [record for records in per_file for record in records]
    finally:
        if own:
            client.close()
            cluster.close()
