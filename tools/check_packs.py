#!/usr/bin/env python3
"""Checks the language packs in data/xml and keeps the lists derived from them in step.

    tools/check_packs.py                  check the three packs (and tools/scene_labels.tsv)
    tools/check_packs.py --write-labels   rewrite tools/scene_labels.tsv from language_N
    tools/check_packs.py --items TSV      add an item text list to language_I (lines:
                                          Korean TAB English, "&#10;" for a line break;
                                          '#' lines are skipped); rows already in the
                                          pack stay, a listed text takes the list's English

A pack is <language> with <wd> rows; each row holds one element per language code, <ko>
being the lookup key. Every shipped row needs all thirteen columns filled, none of them a
copy of the Korean or English text (except the few words listed in SAME_AS_SOURCE), with the
Korean's placeholders ("{0}") and line breaks. Rows 1 to 164 and 171 to 213 of language_N
are the scene labels "L:n" and stay in place. Exits 1 on any fault.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
XML_DIR = os.path.join(ROOT, "data", "xml")
LABELS_TSV = os.path.join(ROOT, "tools", "scene_labels.tsv")
CODES = ["ko", "en", "cn", "ar", "fr", "es", "pt", "it", "ru", "ja", "vi", "th", "de"]
LAST_KEY = 213
# Keys of the scene-label table; 69 to 74 carry no label, nor do the code texts at 165 to 170
# (the labels the scene gained later follow them, so no earlier row moves).
LABEL_KEYS = [k for k in range(1, LAST_KEY + 1) if not 69 <= k <= 74 and not 165 <= k <= 170]


def achievement_keys():
    """Title and condition keys of every achievement level, as the achievement window builds them."""
    keys = ["영웅놀이", "골목대장", "베테랑", "학살자", "영웅", "전설"]
    keys += [f"적 {t}마리 제거" for t in (10, 100, 1000, 5000, 10000, 100000)]
    keys += ["탱크 루키", "탱크 기술자", "탱크 전문가"]
    keys += [f"탱크 레벨 {lv} 만들기" for lv in (1, 5, 10)]
    keys += [f"탱크 수집가 {i}" for i in range(1, 6)] + [f"탱크 {n}개 소유" for n in (3, 5, 7, 9, 11)]
    keys += [f"탱크 전문가 {i}" for i in range(1, 7)] + [f"10레벨 탱크 {n}개 소유" for n in (1, 3, 5, 7, 9, 11)]
    for grade, kind in [("C", "특수무기"), ("B", "특수무기"), ("A", "특수무기"), ("C", "보조장비"),
                        ("B", "보조장비"), ("A", "보조장비"), ("S", "특수무기"), ("S", "보조장비")]:
        for lv, t in enumerate((1, 5, 10, 15, 20, 25), 1):
            keys.append(f"{grade}등급 {kind} 수집가 {lv}")
            keys.append(f"{grade}등급 {kind} {t}개 소유")
    return keys


def inner_text(el):
    return "".join(el.itertext())


def load_pack(name, errors):
    """Rows of a pack as dicts code -> text, or None when it cannot be read."""
    path = os.path.join(XML_DIR, name + ".xml")
    try:
        tree = ET.parse(path)
    except (OSError, ET.ParseError) as e:
        errors.append(f"xml/{name}: {e}")
        return None
    root = tree.getroot()
    if root.tag != "language":
        errors.append(f"xml/{name}: the root element is <{root.tag}>, not <language>")
        return None
    rows = []
    for k, wd in enumerate(root.findall("wd")):
        row = {}
        for col in wd:
            if not isinstance(col.tag, str):
                continue  # comment
            if col.tag not in CODES:
                errors.append(f"xml/{name} row {k}: <{col.tag}> is not a language column")
            elif col.tag in row:
                errors.append(f"xml/{name} row {k}: <{col.tag}> appears twice")
            row[col.tag] = inner_text(col)
        for code in ("ko", "en"):
            if not row.get(code):
                errors.append(f"xml/{name} row {k}: <{code}> is missing or empty")
        rows.append(row)
    return rows


# Cells that rightly read the same as the English: the word is the same in that language.
SAME_AS_SOURCE = {
    "OK": {"fr", "pt", "it", "ja", "vi", "de"},
    "Menu": {"fr", "pt", "it", "vi"},
    "Info": {"es", "pt", "it", "de"},
    "MISSION": {"fr", "de"},
    "Base": {"fr", "es", "pt", "it"},
    "Auto": {"fr", "es", "pt", "it", "de"},
    "s": {"fr", "es", "pt", "it", "de"},  # seconds
    "Name": {"de"}, "Shop": {"de"}, "Gold": {"de"}, "START": {"de"}, "Veteran": {"de"},
    "STAGE {0}": {"en"},  # the stage title reads in English letters on a Korean device too
    "Kestrelmoor": set(CODES[2:]),  # the game's name, in Latin letters everywhere
}
PLACEHOLDER = re.compile(r"\{\d+\}")


def check_translations(name, rows, errors):
    """Every row needs all eleven other languages: a missing, empty or untranslated cell (the
    Korean or English text copied) would ship as source text. A translation keeps the Korean's
    placeholders and line breaks, which the callers and the text boxes rely on. Returns the
    number of faults per language."""
    faults = {code: 0 for code in CODES[2:]}
    for k, row in enumerate(rows):
        ko, en = row.get("ko", ""), row.get("en", "")
        marks = (sorted(PLACEHOLDER.findall(ko)), ko.count("\n"))
        for code in CODES[1:]:
            text = row.get(code)
            problem = None
            if text is None:
                problem = f"<{code}> is missing"
            elif text == "":
                problem = f"<{code}> is empty"
            elif code != "en" and text in (ko, en) and code not in SAME_AS_SOURCE.get(text, ()):
                problem = f"<{code}> is untranslated: {text!r}"
            elif (sorted(PLACEHOLDER.findall(text)), text.count("\n")) != marks:
                problem = f"<{code}> does not keep the placeholders and line breaks of <ko>: {text!r}"
            if problem and code != "en":
                errors.append(f"xml/{name} row {k}: {problem}")
                faults[code] += 1
            elif problem and text:  # <en> missing or empty is reported by load_pack
                errors.append(f"xml/{name} row {k}: {problem}")
    return faults


def check_duplicates(name, rows, errors):
    """A repeated Korean key is harmless only when every copy reads the same in every language:
    the first row decides, so a different later row would never be seen."""
    first = {}
    for k, row in enumerate(rows):
        key = row.get("ko")
        if not key:
            continue
        if key in first:
            j = first[key]
            if rows[j] != row:
                errors.append(f"xml/{name} row {k}: \"{key}\" repeats row {j} with other translations "
                              f"(row {j} wins)")
        else:
            first[key] = k


def read_labels_tsv(errors):
    if not os.path.exists(LABELS_TSV):
        errors.append(f"{os.path.relpath(LABELS_TSV, ROOT)}: missing (run with --write-labels)")
        return None
    out = []
    with open(LABELS_TSV, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if n == 1:
                continue  # header
            parts = line.split("\t")
            if len(parts) != 3:
                errors.append(f"tools/scene_labels.tsv:{n}: expected key, Korean and English")
                continue
            out.append((int(parts[0]), parts[1], parts[2]))
    return out


def label_rows(rows_n):
    """(key, Korean, English) of every label; a line break reads "\\n", as in the scene files."""
    def one_line(s):
        return s.replace("\n", "\\n")
    return [(k, one_line(rows_n[k]["ko"]), one_line(rows_n[k]["en"])) for k in LABEL_KEYS]


def write_labels(rows_n):
    with open(LABELS_TSV, "w", encoding="utf-8", newline="\n") as f:
        f.write("key\tko\ten\n")
        for k, ko, en in label_rows(rows_n):
            f.write(f"{k}\t{ko}\t{en}\n")


def item_keys():
    """The item texts the game looks up in language_I: every item's name and description
    (with its "&#10;" marks turned into line breaks, as the item table stores it)."""
    keys = []
    for grade in "SABC":
        for cat in "012":
            path = os.path.join(XML_DIR, f"ItemData{grade}{cat}.xml")
            if not os.path.exists(path):
                continue
            for item in ET.parse(path).getroot().findall("Item"):
                for field in ("itemname", "iteminfo"):
                    text = (item.findtext(field) or "").replace("&#10;", "\n")
                    if text and text not in keys:
                        keys.append(text)
    return keys


def pack_line(row):
    """One pack row on one line, its columns in the packs' order."""
    def text(s):
        return escape(s).replace("\n", "&#10;")
    cells = "".join(f"<{code}>{text(row[code])}</{code}>" for code in CODES if code in row)
    return f"  <wd>{cells}</wd>\n"


def write_items(tsv):
    """Adds the rows of an item text list to language_I; a listed Korean text that the pack
    already holds takes the list's English and keeps its other languages. A new row has only
    Korean and English until it is translated (the check then names its missing columns)."""
    path = os.path.join(XML_DIR, "language_I.xml")
    rows = []
    if os.path.exists(path):
        for wd in ET.parse(path).getroot().findall("wd"):
            rows.append({col.tag: inner_text(col) for col in wd if isinstance(col.tag, str)})
    index = {row.get("ko"): k for k, row in enumerate(rows)}
    with open(tsv, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#") or line.lower().startswith("ko\t"):
                continue
            parts = line.split("\t")
            if len(parts) != 2 or not parts[0] or not parts[1]:
                sys.exit(f"{tsv}:{n}: expected Korean TAB English")
            ko, en = (p.replace("&#10;", "\n") for p in parts)
            if ko in index:
                rows[index[ko]]["en"] = en
            else:
                index[ko] = len(rows)
                rows.append({"ko": ko, "en": en})
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!-- Item names and descriptions. -->\n<language>\n')
        for row in rows:
            f.write(pack_line(row))
        f.write("</language>\n")
    print(f"{os.path.relpath(path, ROOT)}: {len(rows)} rows")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--write-labels", action="store_true")
    ap.add_argument("--items", metavar="TSV")
    args = ap.parse_args()
    if args.items:
        write_items(args.items)

    errors = []
    packs = {name: load_pack(name, errors) for name in ("language_N", "language_A", "language_I")}
    for name, rows in packs.items():
        if rows is not None:
            check_duplicates(name, rows, errors)
            faults = check_translations(name, rows, errors)
            if any(faults.values()):
                errors.append(f"xml/{name}: faulty cells per language: "
                              + ", ".join(f"{code} {n}" for code, n in faults.items() if n))

    rows_n = packs["language_N"]
    if rows_n is not None:
        if len(rows_n) <= LAST_KEY:
            errors.append(f"xml/language_N: row {len(rows_n)} is missing; the scene keys need rows 0 to {LAST_KEY}")
        elif args.write_labels:
            write_labels(rows_n)
        else:
            listed = read_labels_tsv(errors)
            if listed is not None and listed != label_rows(rows_n):
                errors.append("tools/scene_labels.tsv differs from language_N (run with --write-labels)")

    if packs["language_A"] is not None:
        have = {row.get("ko") for row in packs["language_A"]}
        for key in achievement_keys():
            if key not in have:
                errors.append(f"xml/language_A: no row for the achievement text \"{key}\"")

    if packs["language_I"] is not None:
        have = {row.get("ko") for row in packs["language_I"]}
        for key in item_keys():
            if key not in have:
                errors.append(f"xml/language_I: no row for the item text {key!r}")

    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        return 1
    print("packs ok: " + ", ".join(f"{name} {len(rows)} rows" for name, rows in packs.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
