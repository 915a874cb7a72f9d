"""Training pages: text in many scripts laid out as real pages are (columns,
headings, tables, pictures, sparse letters, music, vertically set CJK, pages
of PDF manuals), at 100 to 300 dpi, then damaged as scanning damages them
(skew, blur, spread or worn ink, uneven light, noise, threshold, speckle,
dark borders). Every draw comes from the generator passed in, so a seed gives
the same pages."""

import glob
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import corpus

PAPERS = [(8.27, 11.69), (8.5, 11.0), (5.83, 8.27), (6.0, 9.0), (7.0, 10.0)]
KINDS = ["columns", "sparse", "table", "pictures", "music", "vertical_cjk", "pdf"]
KIND_WEIGHTS = [0.50, 0.10, 0.08, 0.10, 0.04, 0.10, 0.08]
SCRIPTS = ["latin", "fraktur", "greek", "cyrillic", "hebrew", "arabic", "devanagari", "cjk"]
SCRIPT_WEIGHTS = [0.32, 0.08, 0.09, 0.10, 0.08, 0.09, 0.09, 0.15]
PDF_FILES = sorted(glob.glob("/usr/share/doc/**/*.pdf", recursive=True))
MUSIC_FONT = corpus.find_font("noto/NotoMusic-Regular.ttf")


class Page:
    def __init__(self, rng, texts, fonts, dpi, paper):
        self.rng, self.texts, self.fonts, self.dpi = rng, texts, fonts, dpi
        self.width, self.height = int(paper[0] * dpi), int(paper[1] * dpi)
        self.image = Image.new("L", (self.width, self.height), 255)
        self.draw = ImageDraw.Draw(self.image)
        self.margin = int(rng.uniform(0.3, 1.0) * dpi)

    def font(self, script, points, bold_ok=True):
        path = self.fonts[script][self.rng.integers(len(self.fonts[script]))]
        size = max(6, int(round(points * self.dpi / 72.0)))
        index = int(self.rng.integers(4)) if path.endswith(".ttc") else 0
        return ImageFont.truetype(path, size, index=index, layout_engine=ImageFont.Layout.RAQM)

    def words(self, script, chars):
        text = self.texts[script]
        start = int(self.rng.integers(max(1, len(text) - chars - 1)))
        return text[start:start + chars]

    def text_block(self, script, x, y, width, bottom, points):
        """Paragraphs filling [x, x + width) from y down to bottom; returns the y reached."""
        font = self.font(script, points)
        size = font.size
        leading = int(size * self.rng.uniform(1.1, 1.7))
        sample = self.words(script, 300)
        per_char = max(1.0, font.getlength(sample) / max(1, len(sample)))
        per_line = max(4, int(width / per_char))
        rtl = script in ("hebrew", "arabic")
        while y + leading < bottom:
            lines = int(self.rng.integers(2, 12))
            for k in range(lines):
                if y + leading >= bottom:
                    break
                n = per_line if k < lines - 1 else int(per_line * self.rng.uniform(0.2, 0.9))
                indent = int(2 * size) if k == 0 and self.rng.random() < 0.5 else 0
                line = self.words(script, max(1, n - int(indent / per_char)))
                left = x + indent
                if rtl:
                    left = x + max(0, width - indent - int(font.getlength(line)))
                self.draw.text((left, y), line, font=font, fill=0)
                y += leading
            y += int(leading * self.rng.uniform(0.0, 1.0))
        return y

    def heading(self, script, x, y, width):
        font = self.font(script, self.rng.uniform(14, 28))
        line = self.words(script, int(self.rng.integers(8, 40)))
        self.draw.text((x + int(self.rng.uniform(0, 0.3) * width), y), line, font=font, fill=0)
        return y + int(font.size * 1.8)

    def picture(self, x, y, w, h):
        rng = self.rng
        small = rng.uniform(0, 255, (max(2, h // 40), max(2, w // 40))).astype(np.uint8)
        grey = Image.fromarray(small).resize((w, h), Image.BICUBIC)
        if rng.random() < 0.5:
            cell = max(2, int(self.dpi / rng.uniform(40, 100)))
            values = np.asarray(grey, np.float32) / 255.0
            yy, xx = np.mgrid[0:h, 0:w]
            dots = (np.sin(np.pi * xx / cell) * np.sin(np.pi * yy / cell) + 1) / 2
            grey = Image.fromarray(np.where(values > dots, 255, 0).astype(np.uint8))
        self.image.paste(grey, (x, y))
        if rng.random() < 0.5:
            self.draw.rectangle((x, y, x + w, y + h), outline=0, width=max(1, int(self.dpi / 150)))

    def table(self, script, x, y, w, bottom):
        rng = self.rng
        columns = int(rng.integers(2, 7))
        font = self.font(script, rng.uniform(7, 11))
        row_h = int(font.size * rng.uniform(1.5, 2.2))
        rows = min(int(rng.integers(4, 30)), max(1, (bottom - y) // row_h))
        line = max(1, int(self.dpi / 150))
        col_w = w // columns
        for r in range(rows + 1):
            if r in (0, 1, rows) or rng.random() < 0.5:
                self.draw.line((x, y + r * row_h, x + w, y + r * row_h), fill=0, width=line)
        if rng.random() < 0.6:
            for c in range(columns + 1):
                self.draw.line((x + c * col_w, y, x + c * col_w, y + rows * row_h), fill=0, width=line)
        for r in range(rows):
            for c in range(columns):
                if rng.random() < 0.4:
                    cell = str(int(rng.integers(0, 10 ** int(rng.integers(1, 6)))))
                else:
                    cell = self.words(script, int(rng.integers(2, max(3, col_w // max(1, font.size // 2)))))
                self.draw.text((x + c * col_w + font.size // 3, y + r * row_h + font.size // 4), cell,
                               font=font, fill=0)
        return y + rows * row_h + row_h


def _columns_page(page, script, pictures):
    rng = page.rng
    m = page.margin
    y = m
    if rng.random() < 0.6:
        y = page.heading(script, m, y, page.width - 2 * m)
    columns = int(rng.choice([1, 1, 2, 2, 3]))
    gutter = int(page.dpi * rng.uniform(0.15, 0.4))
    col_w = (page.width - 2 * m - (columns - 1) * gutter) // columns
    points = rng.uniform(7, 13)
    for c in range(columns):
        x = m + c * (col_w + gutter)
        top, bottom = y, page.height - m
        if pictures and rng.random() < 0.7:
            ph = int((bottom - top) * rng.uniform(0.15, 0.45))
            py = int(rng.uniform(top, bottom - ph))
            page.text_block(script, x, top, col_w, py - page.dpi // 10, points)
            page.picture(x, py, col_w, ph)
            page.text_block(script, x, py + ph + page.dpi // 8, col_w, bottom, points)
        else:
            page.text_block(script, x, top, col_w, bottom, points)


def _vertical_cjk_page(page):
    """Columns read top to bottom, right to left, as books and reports set
    them: punctuation in its vertical forms, often in tiers parted by rules,
    small kana beside some characters, a horizontal running head."""
    rng = page.rng
    font = page.font("cjk", rng.uniform(8, 14))
    size = font.size
    step = int(size * rng.uniform(1.0, 1.15))
    column = int(size * rng.uniform(1.4, 2.0))
    ruby = None
    if column >= 1.6 * size and rng.random() < 0.5:
        ruby = ImageFont.truetype(font.path, max(4, size // 2), index=font.index,
                                  layout_engine=ImageFont.Layout.RAQM)
    m = page.margin
    top = m
    if rng.random() < 0.4:
        head = page.font("cjk", rng.uniform(7, 10))
        page.draw.text((m, m), page.words("cjk", int(rng.integers(4, 24))), font=head, fill=0)
        top = m + int(head.size * 2.5)
    tiers = int(rng.choice([1, 1, 2, 3]))
    gap = int(size * rng.uniform(1.5, 3.0))
    tier_h = (page.height - m - top - (tiers - 1) * gap) // tiers
    rules = rng.random() < 0.3
    text = [c for c in page.words("cjk", 20000) if not c.isspace() and ord(c) > 0x2000]
    i = 0
    for t in range(tiers):
        y0 = top + t * (tier_h + gap)
        if t and rules:
            page.draw.line((m, y0 - gap // 2, page.width - m, y0 - gap // 2), fill=0, width=max(1, size // 12))
        x = page.width - m - size
        while x > m and i < len(text):
            y = y0 + (int(rng.integers(1, 3)) * step if rng.random() < 0.2 else 0)
            bottom = y0 + tier_h - step
            stop = bottom if rng.random() < 0.85 else int(rng.uniform(y0 + step, bottom + step))
            while y < stop and i < len(text):
                page.draw.text((x, y), text[i], font=font, fill=0, features=["vert"])
                if ruby is not None and ord(text[i]) >= 0x4E00 and rng.random() < 0.15:
                    for k in range(int(rng.integers(1, 4))):
                        kana = chr(int(rng.integers(0x3041, 0x3094)))
                        page.draw.text((x + size + 1, y + k * ruby.size), kana, font=ruby, fill=0)
                y += step
                i += 1
            x -= column


def _music_page(page):
    """Staves with what makes printed music one-way up: clefs, key and time
    signatures, flags to the right of their stems, accidentals, a title."""
    rng = page.rng
    m = page.margin
    gap = max(4, int(page.dpi * rng.uniform(0.025, 0.045)))
    line = max(1, gap // 8)
    symbols = ImageFont.truetype(MUSIC_FONT, 4 * gap) if MUSIC_FONT else None

    def glyph(char, x, top):
        if symbols is not None:
            page.draw.text((x, top - symbols.getbbox(char)[1]), char, font=symbols, fill=0)

    y = m + 2 * gap
    if rng.random() < 0.7:
        y = page.heading("latin", m, m, page.width - 2 * m) + 2 * gap
    digits = ImageFont.truetype(page.fonts["latin"][0], 2 * gap)
    first = True
    while y + 12 * gap < page.height - m:
        for k in range(5):
            page.draw.line((m, y + k * gap, page.width - m, y + k * gap), fill=0, width=line)
        if rng.random() < 0.7:
            glyph("\U0001D11E", m + gap // 2, y - 3 * gap // 2)  # treble clef
        else:
            glyph("\U0001D122", m + gap // 2, y)  # bass clef
        x = m + 4 * gap
        accidental = "\u266F" if rng.random() < 0.5 else "\u266D"
        for k in range(int(rng.integers(0, 4))):
            glyph(accidental, x, y + (k % 3) * gap // 2 - gap)
            x += gap
        if first:
            for k, number in enumerate(rng.choice(["24", "34", "44", "68"])):
                page.draw.text((x, y + 2 * k * gap - gap // 2), number, font=digits, fill=0)
            x += 2 * gap
            first = False
        x += gap
        while x < page.width - m - 2 * gap:
            if rng.random() < 0.15:
                page.draw.line((x, y, x, y + 4 * gap), fill=0, width=line + 1)
            else:
                pos = int(rng.integers(-2, 11))
                cy = y + pos * gap // 2
                if rng.random() < 0.1:
                    glyph(accidental, x, cy - 3 * gap // 2)
                    x += int(gap * 1.2)
                filled = rng.random() < 0.75
                page.draw.ellipse((x, cy - gap // 2, x + int(gap * 1.3), cy + gap // 2),
                                  fill=0 if filled else None, outline=0, width=line + 1)
                # Low notes have their stem up on the right, high ones down on
                # the left; a flag points right and back towards the head.
                down = 1 if pos <= 4 else -1
                stem, tip = (x if down > 0 else x + int(gap * 1.25)), cy + 3 * gap * down
                page.draw.line((stem, cy, stem, tip), fill=0, width=line)
                if filled and rng.random() < 0.35:
                    page.draw.line((stem, tip, stem + gap, tip - 2 * gap * down), fill=0, width=line + 2)
            x += int(gap * rng.uniform(1.8, 4.0))
        if rng.random() < 0.6:
            page.text_block("latin", m, y + 5 * gap, page.width - 2 * m, y + 7 * gap, rng.uniform(8, 11))
        y += int(gap * rng.uniform(9, 13))


def _pdf_page(rng, dpi):
    if not PDF_FILES:
        return None
    path = PDF_FILES[int(rng.integers(len(PDF_FILES)))]
    number = int(rng.integers(1, 40))
    out = subprocess.run(["pdftoppm", "-gray", "-r", str(int(dpi)), "-f", str(number), "-l", str(number), path],
                         capture_output=True)
    if out.returncode != 0 or not out.stdout:
        return None
    from io import BytesIO
    return Image.open(BytesIO(out.stdout)).convert("L")


def render_upright(rng, texts, fonts):
    """(grey page, dpi, kind, script): an upright page, white 255, ink dark."""
    kind = KINDS[rng.choice(len(KINDS), p=KIND_WEIGHTS)]
    script = SCRIPTS[rng.choice(len(SCRIPTS), p=SCRIPT_WEIGHTS)]
    dpi = float(rng.uniform(100, 300))
    paper = PAPERS[int(rng.integers(len(PAPERS)))]
    if kind == "pdf":
        image = _pdf_page(rng, dpi)
        if image is not None:
            return image, dpi, kind, "latin"
        kind = "columns"
    page = Page(rng, texts, fonts, dpi, paper)
    if kind == "columns":
        _columns_page(page, script, pictures=False)
    elif kind == "pictures":
        _columns_page(page, script, pictures=True)
    elif kind == "sparse":
        y = page.margin
        for _ in range(int(rng.integers(1, 4))):
            y = page.heading(script, page.margin, y, page.width - 2 * page.margin)
        bottom = min(page.height - page.margin, y + int(page.dpi * rng.uniform(0.3, 2.5)))
        page.text_block(script, page.margin, y, int((page.width - 2 * page.margin) * rng.uniform(0.4, 1.0)),
                        bottom, rng.uniform(9, 14))
    elif kind == "table":
        y = page.heading(script, page.margin, page.margin, page.width - 2 * page.margin)
        y = page.table(script, page.margin, y, page.width - 2 * page.margin, page.height - page.margin)
        page.text_block(script, page.margin, y, page.width - 2 * page.margin, page.height - page.margin,
                        rng.uniform(8, 12))
    elif kind == "music":
        _music_page(page)
    else:
        script = "cjk"
        _vertical_cjk_page(page)
    return page.image, dpi, kind, script


def scan_damage(rng, image, dpi):
    """Ink mask (True = ink) of the page as a scanner might give it."""
    if rng.random() < 0.8:
        image = image.rotate(float(rng.uniform(-3, 3)), resample=Image.BILINEAR, fillcolor=255)
    if rng.random() < 0.5:
        image = image.filter(ImageFilter.GaussianBlur(float(rng.uniform(0.3, 1.5)) * dpi / 200.0))
    if rng.random() < 0.25:
        # Ink that spread into the paper, or strokes worn thin.
        image = image.filter(ImageFilter.MinFilter(3) if rng.random() < 0.5 else ImageFilter.MaxFilter(3))
    grey = np.asarray(image, np.float32)
    if rng.random() < 0.3:
        # Uneven light across the glass: one side of the page darker.
        h, w = grey.shape
        angle = float(rng.uniform(0, 2 * np.pi))
        ramp = np.cos(angle) * np.arange(w, dtype=np.float32)[None, :] / w \
            + np.sin(angle) * np.arange(h, dtype=np.float32)[:, None] / h
        grey = grey - float(rng.uniform(20, 70)) * (ramp - ramp.min()) / max(1e-6, float(np.ptp(ramp)))
    if rng.random() < 0.5:
        grey = grey + rng.standard_normal(grey.shape, dtype=np.float32) * float(rng.uniform(5, 45))
    ink = grey < float(rng.uniform(90, 210))
    h, w = ink.shape
    if rng.random() < 0.4:
        count = int(h * w * rng.uniform(0, 0.002))
        ink[rng.integers(0, h, count), rng.integers(0, w, count)] = True
    if rng.random() < 0.2:
        count = int(h * w * rng.uniform(0, 0.02))
        ink[rng.integers(0, h, count), rng.integers(0, w, count)] = False
    if rng.random() < 0.3:
        for _ in range(int(rng.integers(1, 3))):
            side = int(rng.integers(4))
            depth = int(min(h, w) * rng.uniform(0.005, 0.06))
            ragged = np.maximum(1, depth + np.cumsum(rng.integers(-2, 3, max(h, w)))).clip(1, 2 * depth + 1)
            if side == 0:
                ink[np.arange(h)[:, None] < ragged[None, :w]] = True
            elif side == 1:
                ink[(h - 1 - np.arange(h))[:, None] < ragged[None, :w]] = True
            elif side == 2:
                ink[np.arange(w)[None, :] < ragged[:h, None]] = True
            else:
                ink[(w - 1 - np.arange(w))[None, :] < ragged[:h, None]] = True
    return ink
