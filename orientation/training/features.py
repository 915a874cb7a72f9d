"""Text patches and the patch network in numpy, step for step as the library
computes them (orientation/*.cpp), so that training sees what inference sees
and the library can be checked against these numbers."""

import numpy as np
from scipy import ndimage

MAX_REDUCED_SIDE = 2400
CELLS = 16
SAMPLES = 48
MAX_PATCHES = 200
TURNS = 4


def reduce_page(ink):
    """ink: 2-D bool/uint8 array, True = ink. 2 x 2 OR until the longer side <= 2400."""
    ink = ink.astype(np.uint8)
    while max(ink.shape) > MAX_REDUCED_SIDE:
        h, w = ink.shape
        padded = np.zeros((h + h % 2, w + w % 2), np.uint8)
        padded[:h, :w] = ink
        ink = padded[0::2, 0::2] | padded[1::2, 0::2] | padded[0::2, 1::2] | padded[1::2, 1::2]
    return ink


def components(ink):
    """8-connected components in the raster order of their first pixel:
    array of rows (left, top, right, bottom, pixels)."""
    labels, count = ndimage.label(ink, structure=np.ones((3, 3), int))
    if count == 0:
        return np.zeros((0, 5), np.int64)
    ys, xs = np.nonzero(labels)
    lab = labels[ys, xs]
    order = np.argsort(lab, kind="stable")
    lab, ys, xs = lab[order], ys[order].astype(np.int64), xs[order].astype(np.int64)
    starts = np.flatnonzero(np.r_[True, lab[1:] != lab[:-1]])
    pixels = np.diff(np.r_[starts, len(lab)])
    boxes = np.stack([np.minimum.reduceat(xs, starts), ys[starts], np.maximum.reduceat(xs, starts),
                      np.maximum.reduceat(ys, starts), pixels], axis=1)
    # Stable sort kept raster order within a label: its first entry is its first pixel.
    raster = ys[starts] * ink.shape[1] + xs[starts]
    return boxes[np.argsort(raster)]


def text_scale(comps, width, height):
    if len(comps) == 0:
        return 10
    w = comps[:, 2] - comps[:, 0] + 1
    h = comps[:, 3] - comps[:, 1] + 1
    side = np.maximum(w, h)
    ok = (comps[:, 4] >= 6) & (side >= 4) & (side * 15 <= max(width, height))
    sides = np.sort(side[ok])
    if len(sides) < 10:
        return 10
    return int(sides[len(sides) // 2])


def text_components(comps, scale):
    if len(comps) == 0:
        return comps
    w = comps[:, 2] - comps[:, 0] + 1
    h = comps[:, 3] - comps[:, 1] + 1
    longer, shorter = np.maximum(w, h), np.minimum(w, h)
    ok = ((longer * 10 >= 4 * scale) & (longer * 10 <= 35 * scale) & (shorter >= 2)
          & (comps[:, 4] * 100 >= 8 * w * h) & (longer <= 12 * shorter))
    text = comps[ok]
    if len(text) > MAX_PATCHES:
        text = text[[i * len(text) // MAX_PATCHES for i in range(MAX_PATCHES)]]
    return text


def _positions(centres, half):
    i = np.arange(SAMPLES)
    return centres[:, None] - half + ((2 * i[None, :] + 1) * half) // SAMPLES


def _windows(ink, cx, cy, half):
    height, width = ink.shape
    xs, ys = _positions(cx, half), _positions(cy, half)
    inside = ((ys >= 0) & (ys < height))[:, :, None] & ((xs >= 0) & (xs < width))[:, None, :]
    values = ink[np.clip(ys, 0, height - 1)[:, :, None], np.clip(xs, 0, width - 1)[:, None, :]]
    values = values * inside
    n = len(cx)
    return values.reshape(n, CELLS, 3, CELLS, 3).sum(axis=(2, 4)).astype(np.uint8)


def page_patches(ink):
    """ink: full page, True = ink. Returns (cells uint8 [n, 2, 16, 16], scale)."""
    ink = reduce_page(ink)
    height, width = ink.shape
    comps = components(ink)
    scale = text_scale(comps, width, height)
    text = text_components(comps, scale)
    if len(text) == 0:
        return np.zeros((0, 2, CELLS, CELLS), np.uint8), scale
    cx = (text[:, 0] + text[:, 2]) // 2
    cy = (text[:, 1] + text[:, 3]) // 2
    near = _windows(ink, cx, cy, max(1, (3 * scale + 2) // 4))
    wide = _windows(ink, cx, cy, (4 * scale) // 2)
    return np.stack([near, wide], axis=1), scale


def turned(cells, turn):
    """The patches turned back `turn` quarters anticlockwise (numpy's rot90)."""
    return np.rot90(cells, turn, axes=(-2, -1))


def patch_log_probs(model, cells):
    """[n, 4] log-probability that each patch shows a clockwise turn of t quarters."""
    w1, b1, w2, b2 = model
    x = cells.astype(np.float64) / 9.0
    out = []
    for t in range(TURNS):
        v = turned(x, t).reshape(len(x), -1)
        hidden = np.maximum(v @ w1.T.astype(np.float64) + b1, 0.0)
        out.append(hidden @ w2.astype(np.float64) + b2)
    out = np.stack(out, axis=1)
    top = out.max(axis=1, keepdims=True)
    return out - top - np.log(np.exp(out - top).sum(axis=1, keepdims=True))


def page_decision(model, cells, floor):
    """(scores[4], patch count, best turn, confidence) as the library gives them;
    each patch's log-probabilities count no lower than `floor`."""
    n = len(cells)
    if n == 0:
        return np.zeros(TURNS), 0, 0, 0.0
    scores = np.maximum(patch_log_probs(model, cells), floor).sum(axis=0)
    best = int(np.argmax(scores))
    second = np.max(np.delete(scores, best))
    return scores, n, best, float((scores[best] - second) / np.sqrt(n))


def write_weights(path, model, threshold, floor, header):
    w1, b1, w2, b2 = model
    def table(values):
        flat = np.asarray(values, np.float32).ravel()
        lines = []
        for i in range(0, len(flat), 8):
            lines.append("    " + ", ".join("%.8ef" % v for v in flat[i:i + 8]) + ",")
        return "\n".join(lines)
    with open(path, "w") as f:
        f.write("// Generated by orientation/training/train.py; do not edit.\n")
        for line in header:
            f.write("// %s\n" % line)
        f.write("#pragma once\n\n#include <cstdint>\n\nnamespace orvalo::orientation::model {\n\n")
        f.write("inline constexpr int32_t kInputs = %d;\n" % w1.shape[1])
        f.write("inline constexpr int32_t kHidden = %d;\n" % w1.shape[0])
        f.write("// Confidence at which rendered validation pages were decided >= 99.5 % right.\n")
        f.write("inline constexpr double kDefaultThreshold = %.6f;\n" % threshold)
        f.write("// Lowest log-probability a patch adds to a turn's score (chosen on the same pages).\n")
        f.write("inline constexpr double kVoteFloor = %.6f;\n\n" % floor)
        f.write("// [hidden][input]; inputs are ink shares (count / 9), window-major, rows top first.\n")
        f.write("inline constexpr float kLayer1Weights[kHidden * kInputs] = {\n%s\n};\n\n" % table(w1))
        f.write("inline constexpr float kLayer1Bias[kHidden] = {\n%s\n};\n\n" % table(b1))
        f.write("inline constexpr float kOutputWeights[kHidden] = {\n%s\n};\n\n" % table(w2))
        f.write("inline constexpr float kOutputBias = %.8ef;\n\n" % float(b2))
        f.write("}  // namespace orvalo::orientation::model\n")
