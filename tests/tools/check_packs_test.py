#!/usr/bin/env python3
"""The pack checker finds every cell that would ship untranslated, and the item list import
keeps the translations it finds."""
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_packs  # noqa: E402

OTHERS = check_packs.CODES[2:]


def row(ko="사과 {0}개", en="{0} apples", fill=lambda code: f"{code} {{0}}", **cells):
    """A row with every other language filled by fill(code), then the given cells (None drops one)."""
    r = {"ko": ko, "en": en}
    r.update({code: fill(code) for code in OTHERS})
    for code, text in cells.items():
        if text is None:
            del r[code]
        else:
            r[code] = text
    return r


class CheckTranslations(unittest.TestCase):
    def test_faulty_cells_are_named_and_counted_per_language(self):
        def two_lines(code):
            return f"{code} x\ny"

        cases = [
            ("complete", row(), []),
            ("missing", row(de=None), ["<de> is missing"]),
            ("empty", row(fr=""), ["<fr> is empty"]),
            ("english copy", row(ru="{0} apples"), ["<ru> is untranslated"]),
            ("korean copy", row(ja="사과 {0}개"), ["<ja> is untranslated"]),
            ("placeholder lost", row(es="manzanas"), ["<es> does not keep the placeholders"]),
            ("placeholder renumbered", row(it="{1} mele"), ["<it> does not keep the placeholders"]),
            ("line break lost", row("가\n나", "a\nb", two_lines, th="x y"),
             ["<th> does not keep the placeholders and line breaks"]),
            ("english line break lost", row("가\n나", "a b", two_lines), ["<en> does not keep"]),
            ("allowed word", row("확인", "OK", str, fr="OK", de="OK"), []),
            ("allowed only where the word is the same", row("확인", "OK", str, ru="OK", cn="OK"),
             ["<cn> is untranslated", "<ru> is untranslated"]),
        ]
        for name, r, expected in cases:
            with self.subTest(name):
                errors = []
                faults = check_packs.check_translations("language_X", [r], errors)
                self.assertEqual(len(errors), len(expected), errors)
                for e, want in zip(errors, expected):
                    self.assertIn("xml/language_X row 0: " + want, e)
                counted = sum(1 for w in expected if not w.startswith("<en>"))
                self.assertEqual(sum(faults.values()), counted)


class WriteItems(unittest.TestCase):
    def test_an_imported_list_keeps_the_translations_of_the_rows_it_updates(self):
        with tempfile.TemporaryDirectory() as tmp:
            saved = check_packs.XML_DIR
            check_packs.XML_DIR = tmp
            try:
                old = row("총", "Gun", fr="Fusil", de="Gewehr")
                with open(os.path.join(tmp, "language_I.xml"), "w", encoding="utf-8") as f:
                    f.write("<language>\n" + check_packs.pack_line(old) + "</language>\n")
                tsv = os.path.join(tmp, "items.tsv")
                with open(tsv, "w", encoding="utf-8") as f:
                    f.write("총\tRifle\n칼&#10;검\tSword&#10;Blade\n")
                check_packs.write_items(tsv)
                rows = [{c.tag: "".join(c.itertext()) for c in wd}
                        for wd in ET.parse(os.path.join(tmp, "language_I.xml")).getroot().findall("wd")]
            finally:
                check_packs.XML_DIR = saved
        self.assertEqual(rows[0], dict(old, en="Rifle"))
        self.assertEqual(list(rows[0]), check_packs.CODES)  # columns in the packs' order
        self.assertEqual(rows[1], {"ko": "칼\n검", "en": "Sword\nBlade"})


if __name__ == "__main__":
    unittest.main()
