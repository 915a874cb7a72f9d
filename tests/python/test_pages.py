"""detect and engine_page on real scans in four turns, against the C
reference and the command-line tool."""

import struct
from concurrent.futures import ThreadPoolExecutor

import pytest

import orvalo
from conftest import PAGES, same_decision, turned


def engine_turned(dib):
    width, height = struct.unpack_from("<ii", dib, 4)
    return width, height


@pytest.mark.parametrize("page", PAGES, ids=lambda p: p.name)
def test_four_turns_follow_the_applied_turn_and_match_the_c_library(page, masks, reference,
                                                                    tool, tmp_path):
    mask = masks[page.name]
    found = {}
    for turn in (0, 90, 180, 270):
        path = tmp_path / f"turn{turn}.png"
        orvalo._orvalo.write(str(path), [turned(mask, turn)], 300, 300)
        pixels = orvalo.read(path)
        result = orvalo.detect(pixels, blocks=True)
        expected, dib = reference(path, tmp_path)
        assert (result.turn, result.decided, result.confidence, result.patch_count) == (
            expected["turn"], expected["decided"], expected["confidence"],
            expected["patch_count"])
        assert orvalo.engine_page(pixels) == dib
        height, width = pixels.shape
        assert result.on_side == (engine_turned(dib) == (height + 1, width + 1))
        record = tool(path)
        assert result.on_side == record["landscape"]
        assert record["turn"] == (result.turn if result.decided else 0)
        assert [b._asdict() for b in result.blocks] == record["blocks"]
        assert result.deciding_block == record["deciding_block"]
        found[turn] = result
    # Pages the decision is sure of in two turns show the turn between them;
    # on these clean scans it is sure of nearly every turn.
    assert sum(result.decided for result in found.values()) >= 3
    for turn, result in found.items():
        for other, seen in found.items():
            if result.decided and seen.decided:
                assert (result.turn - seen.turn) % 360 == (other - turn) % 360


def test_four_threads_give_what_one_gives(masks):
    work = [turned(mask, turn) for mask in list(masks.values())[:3] for turn in (0, 90)]
    alone = [orvalo.detect(page) for page in work]
    with ThreadPoolExecutor(4) as pool:
        together = list(pool.map(orvalo.detect, work))
    assert all(same_decision(a, b) for a, b in zip(alone, together))
