"""The page forms the package accepts, the ink rule, and clear refusals."""

import numpy as np
import pytest
from PIL import Image

import orvalo
from conftest import PAGES, same_decision, turned


@pytest.fixture(scope="module")
def mask(masks):
    """A page lying on its side, so that correct() has a turn to make."""
    return turned(masks[PAGES[0].name], 90)


def grey(mask):
    return np.where(mask, np.uint8(0), np.uint8(255))


FORMS = {
    "bool": lambda m: m,
    "uint8 grey": grey,
    "uint8 grey, one channel": lambda m: grey(m)[:, :, None],
    "uint8 RGB": lambda m: np.repeat(grey(m)[:, :, None], 3, axis=2),
    "uint8 RGBA": lambda m: np.dstack([np.repeat(grey(m)[:, :, None], 3, axis=2),
                                       np.full(m.shape, 7, np.uint8)]),
    "PIL 1": lambda m: Image.fromarray(~m),
    "PIL L": lambda m: Image.fromarray(grey(m)),
    "PIL RGB": lambda m: Image.fromarray(grey(m)).convert("RGB"),
}


@pytest.mark.parametrize("form", FORMS)
def test_every_form_gives_the_same_page_and_comes_back_turned_in_its_own_form(form, mask):
    page = FORMS[form](mask)
    before = np.array(page, copy=True)
    expected = orvalo.detect(mask, min_confidence=0)
    result = orvalo.detect(page, min_confidence=0)
    assert same_decision(result, expected)
    assert orvalo.engine_page(page) == orvalo.engine_page(mask)

    upright, corrected = orvalo.correct(page, min_confidence=0)
    assert same_decision(corrected, expected) and corrected.decided
    if isinstance(page, Image.Image):
        assert upright.mode == page.mode
        assert np.array_equal(np.asarray(upright), turned(np.asarray(page), expected.turn))
    else:
        assert upright.dtype == page.dtype and upright.flags.c_contiguous
        assert np.array_equal(upright, turned(page, expected.turn))
    assert np.array_equal(np.array(page), before)


def test_correct_turns_clockwise_exactly(mask):
    corner = np.ascontiguousarray(mask[:300, :200])
    result = orvalo.detect(corner, min_confidence=0)
    upright, _ = orvalo.correct(corner, min_confidence=0)
    clockwise = {0: corner, 90: corner[::-1].T, 180: corner[::-1, ::-1], 270: corner.T[::-1]}
    assert np.array_equal(upright, clockwise[result.turn])


def test_an_undecided_page_is_given_back_unchanged(mask):
    page, result = orvalo.correct(mask, min_confidence=float("inf"))
    assert not result.decided and np.array_equal(page, mask) and page is not mask


@pytest.mark.parametrize("ink, paper", [
    (np.uint8(127), np.uint8(128)),                      # grey: dark is ink
    (np.array([127, 127, 128], np.uint8), np.array([128, 127, 128], np.uint8)),  # r+g+b <= 382
    (np.array([0, 0, 0, 0], np.uint8), np.array([255, 255, 255, 0], np.uint8)),  # alpha ignored
])
def test_the_ink_rule_is_the_tools_reduction(ink, paper, mask):
    shape = mask.shape + np.shape(ink)
    page = np.where(mask.reshape(mask.shape + (1,) * np.ndim(ink)), ink, paper)
    assert page.shape == shape
    assert orvalo.engine_page(np.ascontiguousarray(page)) == orvalo.engine_page(mask)


def test_a_zero_one_uint8_array_is_grey_not_a_mask(mask):
    corner = np.ascontiguousarray(mask[:300, :200])
    assert orvalo.engine_page(corner.astype(np.uint8)) == orvalo.engine_page(np.ones_like(corner))


@pytest.mark.parametrize("page, text", [
    (np.zeros((40, 60), np.float32), "bool or uint8 array, not float32"),
    (np.zeros((40, 60), np.int16), "bool or uint8 array, not int16"),
    (np.zeros((40, 60, 2), np.uint8), "1, 3 or 4 channels"),
    (np.zeros((40, 60, 3), bool), "shape (40, 60, 3)"),
    (np.zeros(60, np.uint8), "shape (60,)"),
    (np.zeros((40, 120), np.uint8)[:, ::2], "not C-contiguous"),
    (np.zeros((40, 60, 3), np.uint8).transpose(1, 0, 2), "not C-contiguous"),
    (np.zeros((0, 60), bool), "the page is empty (60 x 0 pixels)"),
    ([[True, False]], "not list"),
    (Image.new("I", (20, 10)), "mode 'I'"),
])
def test_pages_it_cannot_take_are_refused_with_the_reason(page, text):
    for call in (orvalo.detect, orvalo.correct, orvalo.engine_page):
        with pytest.raises(ValueError) as refusal:
            call(page)
        assert text in str(refusal.value)
