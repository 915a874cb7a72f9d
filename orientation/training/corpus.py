"""Text and fonts for the training pages, from files any Debian system has:
translated program messages (gettext catalogs under /usr/share/locale) for
the scripts, and the font packages listed in the README."""

import glob
import gettext
import os
import re
import unicodedata

LOCALE_DIR = "/usr/share/locale"
FONT_DIRS = ["/usr/share/fonts/truetype", "/usr/share/fonts/opentype"]

# script -> (catalog languages, font file patterns, Unicode name prefixes of its letters)
SCRIPTS = {
    "latin": (["en@quot", "de", "fr", "es", "pl", "cs", "it", "nl", "sv"],
              ["dejavu/DejaVuSans.ttf", "dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSansCondensed.ttf",
               "dejavu/DejaVuSerif-Bold.ttf", "dejavu/DejaVuSans-Oblique.ttf", "dejavu/DejaVuSansMono.ttf",
               "liberation/LiberationSerif-Regular.ttf", "liberation/LiberationSerif-Italic.ttf",
               "liberation/LiberationSans-Regular.ttf", "liberation/LiberationSans-Bold.ttf",
               "liberation/LiberationMono-Regular.ttf", "liberation/LiberationSansNarrow-Regular.ttf",
               "noto/NotoSerif-Regular.ttf", "noto/NotoSans-Regular.ttf", "noto/NotoSerif-Italic.ttf"],
              ["LATIN"]),
    "fraktur": (["de"], ["blankenburg/Blankenburg_UNZ1A.ttf"], ["LATIN"]),
    "greek": (["el"], ["dejavu/DejaVuSans.ttf", "dejavu/DejaVuSerif.ttf", "noto/NotoSerif-Regular.ttf",
                       "liberation/LiberationSerif-Regular.ttf", "noto/NotoSans-Regular.ttf"], ["GREEK"]),
    "cyrillic": (["ru", "uk", "bg", "sr"], ["dejavu/DejaVuSans.ttf", "dejavu/DejaVuSerif.ttf",
                                              "noto/NotoSerif-Regular.ttf", "liberation/LiberationSerif-Regular.ttf",
                                              "liberation/LiberationSans-Regular.ttf"], ["CYRILLIC"]),
    "hebrew": (["he"], ["noto/NotoSansHebrew-Regular.ttf", "noto/NotoSerifHebrew-Regular.ttf",
                        "noto/NotoRashiHebrew-Regular.ttf", "dejavu/DejaVuSans.ttf"], ["HEBREW"]),
    "arabic": (["ar", "fa"], ["noto/NotoNaskhArabic-Regular.ttf", "noto/NotoSansArabic-Regular.ttf",
                              "noto/NotoKufiArabic-Regular.ttf"], ["ARABIC"]),
    "devanagari": (["hi", "mr", "ne"], ["noto/NotoSansDevanagari-Regular.ttf",
                                        "noto/NotoSerifDevanagari-Regular.ttf"], ["DEVANAGARI"]),
    "cjk": (["ja", "zh_CN", "zh_TW", "ko"], ["NotoSansCJK-Regular.ttc", "NotoSerifCJK-Regular.ttc",
                                             "NotoSansCJK-Bold.ttc"], ["CJK", "HIRAGANA", "KATAKANA", "HANGUL"]),
}

# Their fonts have no Latin letters: those would be drawn as empty boxes.
OWN_LETTERS_ONLY = ("hebrew", "arabic", "devanagari")


def find_font(pattern):
    for d in FONT_DIRS:
        hits = glob.glob(os.path.join(d, "**", os.path.basename(pattern)), recursive=True)
        if hits:
            return sorted(hits)[0]
    return None


def _script_share(text, prefixes):
    letters = [c for c in text if c.isalpha()]
    if not letters:
        return 0.0
    own = sum(1 for c in letters if unicodedata.name(c, "").startswith(tuple(prefixes)))
    return own / len(letters)


def _catalog_messages(language):
    out = []
    for path in sorted(glob.glob(os.path.join(LOCALE_DIR, language, "LC_MESSAGES", "*.mo"))):
        try:
            with open(path, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
        except Exception:
            continue
        for key, value in catalog.items():
            if key and isinstance(value, str):
                out.append(value)
    return out


def load_texts(max_chars=400000):
    """script -> one long string of that script's messages, cleaned of markup."""
    texts = {}
    for script, (languages, _, prefixes) in SCRIPTS.items():
        pieces, total = [], 0
        for language in languages:
            for message in _catalog_messages(language):
                message = re.sub(r"%[-+ #0-9.]*[a-zA-Z]|\{[^}]*\}|<[^>]*>|[_&\\]", "", message)
                message = " ".join(message.split())
                if len(message) < 12 or _script_share(message, prefixes) < 0.7:
                    continue
                pieces.append(message)
                total += len(message)
                if total > max_chars:
                    break
        text = " ".join(pieces)
        if script in OWN_LETTERS_ONLY:
            text = "".join(c for c in text if not c.isalpha() or
                           unicodedata.name(c, "").startswith(tuple(prefixes)))
            text = " ".join(text.split())
        texts[script] = text
    return texts


def load_fonts():
    fonts = {}
    for script, (_, patterns, _) in SCRIPTS.items():
        found = [p for p in (find_font(x) for x in patterns) if p]
        if found:
            fonts[script] = found
    return fonts
