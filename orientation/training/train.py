"""Trains the patch network of the orientation library and writes it into the
source as orientation/model_weights.h, with the threshold for "undecided",
and the reference numbers the library's tests check its inference against.

    nice python3 orientation/training/train.py --seed 14

Pages are rendered here (render.py); no real page is read for training."""

import argparse
import multiprocessing
import os
import pickle
import sys
import time

import numpy as np

import corpus
import features
import render

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
TARGET_DECIDED_ACCURACY = 0.995
# Candidate floors for a patch's vote; the first leaves the votes as they are.
VOTE_FLOORS = [-1e3, -6.0, -4.0, -3.0, -2.0, -1.5, -1.0]

_texts = _fonts = None


def _init_worker():
    global _texts, _fonts
    _texts, _fonts = corpus.load_texts(), corpus.load_fonts()


def make_page(job):
    """(seed, index, turns): patches of one rendered page in the given turns."""
    seed, index, turns = job
    rng = np.random.default_rng([seed, index])
    image, dpi, kind, script = render.render_upright(rng, _texts, _fonts)
    ink = render.scan_damage(rng, image, dpi)
    out = []
    for turn in turns:
        # A page that shows a clockwise turn of `turn` quarters.
        cells, scale = features.page_patches(np.rot90(ink, -turn))
        out.append((turn, cells))
    return index, kind, script, out


def render_set(pool, seed, count, turns_for, log):
    start = time.time()
    jobs = [(seed, i, turns_for(i)) for i in range(count)]
    pages = sorted(pool.imap_unordered(make_page, jobs, chunksize=2))
    log("rendered %d pages (seed %d) in %.0f s" % (count, seed, time.time() - start))
    return pages


def init_model(rng, hidden):
    w1 = rng.normal(0, np.sqrt(2.0 / features.CELLS ** 2 / 2), (hidden, 2 * features.CELLS ** 2))
    return [w1.astype(np.float32), np.zeros(hidden, np.float32),
            rng.normal(0, np.sqrt(1.0 / hidden), hidden).astype(np.float32), np.float32(0.0)]


def gradients(model, cells, turns):
    w1, b1, w2, b2 = model
    n = len(cells)
    x = cells.astype(np.float32) / 9.0
    inputs, pre, hidden, logits = [], [], [], []
    for t in range(features.TURNS):
        v = np.ascontiguousarray(features.turned(x, t)).reshape(n, -1)
        z = v @ w1.T + b1
        h = np.maximum(z, 0)
        inputs.append(v), pre.append(z), hidden.append(h), logits.append(h @ w2 + b2)
    logits = np.stack(logits, axis=1)
    top = logits.max(axis=1, keepdims=True)
    p = np.exp(logits - top)
    p /= p.sum(axis=1, keepdims=True)
    loss = -np.mean(np.log(p[np.arange(n), turns] + 1e-12))
    d = p
    d[np.arange(n), turns] -= 1.0
    d /= n
    g = [np.zeros_like(w1), np.zeros_like(b1), np.zeros_like(w2), np.float32(d.sum())]
    for t in range(features.TURNS):
        g[2] += hidden[t].T @ d[:, t]
        dz = (d[:, t:t + 1] * w2[None, :]) * (pre[t] > 0)
        g[0] += dz.T @ inputs[t]
        g[1] += dz.sum(axis=0)
    return loss, g


def train_epoch(model, state, cells, turns, draws, rng, lr, batch=512, decay=1e-4):
    """draws: the patches an epoch goes through, a patch as often as it is listed."""
    order = draws[rng.permutation(len(draws))]
    losses = []
    for s in range(0, len(order), batch):
        idx = order[s:s + batch]
        loss, g = gradients(model, cells[idx], turns[idx])
        losses.append(loss)
        state["t"] += 1
        for i in range(4):
            grad = g[i] + (decay * model[i] if i == 0 else 0)
            state["m"][i] = 0.9 * state["m"][i] + 0.1 * grad
            state["v"][i] = 0.999 * state["v"][i] + 0.001 * grad * grad
            mh = state["m"][i] / (1 - 0.9 ** state["t"])
            vh = state["v"][i] / (1 - 0.999 ** state["t"])
            model[i] = (model[i] - lr * mh / (np.sqrt(vh) + 1e-8)).astype(np.float32)
    return float(np.mean(losses))


def evaluate(model, cases, floor):
    """cases: (turn, cells) per page and turn -> [(truth, best, confidence, patches)]."""
    out = []
    for turn, cells in cases:
        scores, n, best, confidence = features.page_decision(model, cells, floor)
        out.append((turn, best, confidence, n))
    return out


def pick_threshold(results):
    """The lowest confidence at which the cases at or above it are >= 99.5 % right."""
    decided = sorted(((c, b == t) for t, b, c, n in results if n > 0), key=lambda r: -r[0])
    threshold, right = float("inf"), 0
    for k, (confidence, ok) in enumerate(decided, 1):
        right += ok
        if right >= TARGET_DECIDED_ACCURACY * k:
            threshold = confidence
    return threshold


def summary(results, threshold):
    total = len(results)
    right = sum(b == t for t, b, c, n in results)
    decided = [(t, b) for t, b, c, n in results if n > 0 and c >= threshold]
    on_side = sum((b % 2) == (t % 2) for t, b, c, n in results)
    return ("four-way %.2f %%, on-side %.2f %%, decided %.1f %% of cases, right when decided %.2f %%"
            % (100.0 * right / total, 100.0 * on_side / total, 100.0 * len(decided) / total,
               100.0 * sum(t == b for t, b in decided) / max(1, len(decided))))


def write_reference(model, floor, root, log):
    """Scores of a few fixed pages of the repository, for the library's inference test."""
    from PIL import Image
    rows = []
    for name in ["lept_lucasta.tif", "ocrd_herold_1830.tif", "omp_epson.tif"]:
        image = Image.open(os.path.join(REPO, "tests", "data", "pages", name)).convert("1")
        ink = ~np.asarray(image, bool)
        for turn in range(features.TURNS):
            cells, scale = features.page_patches(np.rot90(ink, -turn))
            scores, n, best, confidence = features.page_decision(model, cells, floor)
            rows.append("%s\t%d\t%d\t%s" % (name, 90 * turn, n, "\t".join("%.6f" % v for v in scores)))
    path = os.path.join(root, "tests", "data", "orientation", "reference_scores.tsv")
    with open(path, "w") as f:
        f.write("# Generated by orientation/training/train.py: page, clockwise turn applied, patches,"
                " summed log-probability of showing 0, 90, 180, 270\n")
        f.write("\n".join(rows) + "\n")
    log("wrote %s" % os.path.relpath(path, root))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=14)
    parser.add_argument("--train-pages", type=int, default=480)
    parser.add_argument("--validation-pages", type=int, default=120)
    parser.add_argument("--epochs", type=int, default=12)
    parser.add_argument("--hidden", type=int, default=32)
    parser.add_argument("--vertical-cjk-weight", type=int, default=1, help="times a patch of a vertically"
                        " set CJK page is drawn in an epoch")
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--cache", help="file keeping the rendered pages' patches between runs with the"
                        " same seed and page counts (rendering is most of the time)")
    parser.add_argument("--render-only", action="store_true", help="render into --cache, then stop")
    parser.add_argument("--output", default=REPO, help="folder standing for the repository root in which"
                        " the model, the reference scores and the log are written (default: this repository)")
    args = parser.parse_args()
    # What makes the model; where pages are kept or written does not.
    command = ("--seed %d --train-pages %d --validation-pages %d --epochs %d --hidden %d"
               % (args.seed, args.train_pages, args.validation_pages, args.epochs, args.hidden))
    if args.vertical_cjk_weight != 1:
        command += " --vertical-cjk-weight %d" % args.vertical_cjk_weight
    for folder in ["orientation/training", "tests/data/orientation"]:
        os.makedirs(os.path.join(args.output, folder), exist_ok=True)

    log_path = os.path.join(args.output, "orientation", "training", "train.log")
    log_file = open(log_path, "w")

    def log(message):
        line = "[%6.0f s] %s" % (time.time() - started, message)
        print(line, flush=True)
        log_file.write(line + "\n")
        log_file.flush()

    started = time.time()
    log("command: python3 orientation/training/train.py " + command)
    log("seed %d, %d training pages (two turns each), %d validation pages (four turns each)"
        % (args.seed, args.train_pages, args.validation_pages))
    key = (args.seed, args.train_pages, args.validation_pages)
    cached = None
    if args.cache and os.path.exists(args.cache):
        with open(args.cache, "rb") as f:
            cached = pickle.load(f)
        if cached[0] != key:
            sys.exit("%s holds pages of seed %d, %d + %d pages; remove it or name another file" % ((args.cache,) + cached[0]))
        train_pages, validation_pages = cached[1], cached[2]
        log("pages read from the cache")
    else:
        with multiprocessing.Pool(args.workers, initializer=_init_worker) as pool:
            train_pages = render_set(pool, args.seed, args.train_pages,
                                     lambda i: list(np.random.default_rng([args.seed, i, 1]).permutation(4)[:2]), log)
            validation_pages = render_set(pool, args.seed + 1000, args.validation_pages, lambda i: [0, 1, 2, 3], log)
        if args.cache:
            with open(args.cache, "wb") as f:
                pickle.dump((key, train_pages, validation_pages), f, protocol=pickle.HIGHEST_PROTOCOL)
    if args.render_only:
        return

    kinds = {}
    for _, kind, script, _ in train_pages:
        kinds[kind + "/" + script] = kinds.get(kind + "/" + script, 0) + 1
    log("training pages by kind/script: " + ", ".join("%s %d" % kv for kv in sorted(kinds.items())))
    cells = np.concatenate([c for _, _, _, out in train_pages for t, c in out])
    turns = np.concatenate([np.full(len(c), t) for _, _, _, out in train_pages for t, c in out])
    # On vertically set CJK the line direction points the wrong way and only
    # the glyphs tell it from horizontal CJK lying on its side.
    weights = np.concatenate([np.full(len(c), args.vertical_cjk_weight if kind == "vertical_cjk" else 1)
                              for _, kind, _, out in train_pages for t, c in out])
    draws = np.repeat(np.arange(len(cells)), weights)
    validation = [(t, c) for _, _, _, out in validation_pages for t, c in out]
    validation_kinds = [kind for _, kind, _, out in validation_pages for _ in out]
    log("%d training patches; %d validation cases" % (len(cells), len(validation)))

    rng = np.random.default_rng(args.seed)
    model = init_model(rng, args.hidden)
    state = {"t": 0, "m": [np.zeros_like(p) for p in model], "v": [np.zeros_like(p) for p in model]}
    best = None
    for epoch in range(args.epochs):
        lr = 2e-3 * 0.5 * (1 + np.cos(np.pi * epoch / args.epochs))
        loss = train_epoch(model, state, cells, turns, draws, rng, lr)
        results = evaluate(model, validation, VOTE_FLOORS[0])
        right = sum(b == t for t, b, c, n in results)
        log("epoch %2d  lr %.5f  loss %.4f  validation: %s" % (epoch + 1, lr, loss, summary(results, 0.0)))
        if best is None or right >= best[0]:
            best = (right, [p.copy() for p in model], epoch + 1)
    right, model, epoch = best
    log("kept epoch %d" % epoch)
    # A few confidently wrong patches (picture fragments, labels set across)
    # can outvote many mildly right ones; the floor bounding each patch's vote
    # is the one that lets the most validation cases be decided.
    chosen = None
    for floor in VOTE_FLOORS:
        results = evaluate(model, validation, floor)
        threshold = pick_threshold(results)
        decided = sum(n > 0 and c >= threshold for t, b, c, n in results)
        log("vote floor %g: threshold %.4f; validation at the threshold: %s"
            % (floor, threshold, summary(results, threshold)))
        if chosen is None or decided > chosen[0]:
            chosen = (decided, floor, threshold, results)
    decided, floor, threshold, results = chosen
    log("kept vote floor %g, threshold %.4f" % (floor, threshold))
    by_kind = {}
    for kind, (t, b, c, n) in zip(validation_kinds, results):
        counts = by_kind.setdefault(kind, [0, 0, 0])
        counts[0] += 1
        counts[1] += b == t
        counts[2] += n > 0 and c >= threshold
    log("validation by kind (cases, right, decided): "
        + ", ".join("%s %d/%d/%d" % ((kind,) + tuple(v)) for kind, v in sorted(by_kind.items())))
    wrong = [(t, b, c) for t, b, c, n in results if b != t]
    log("validation errors (truth, found, confidence): " + ", ".join("%d/%d/%.3f" % w for w in wrong))

    features.write_weights(os.path.join(args.output, "orientation", "model_weights.h"),
                           (model[0], model[1], model[2], model[3]), threshold, floor,
                           ["Command: nice python3 orientation/training/train.py " + command,
                            "Seed %d, epoch %d kept; log in orientation/training/train.log." % (args.seed, epoch)])
    write_reference(model, floor, args.output, log)
    log("done")


if __name__ == "__main__":
    main()
