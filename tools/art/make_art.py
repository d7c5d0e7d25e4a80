"""Writes every picture of data/Imagekr (except the loading screen's) from the
generators in this folder. Run: python3 tools/art/make_art.py
"""
import os
import sys

sys.dont_write_bytecode = True  # keep the tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import creatures  # noqa: E402
import icons  # noqa: E402
import maps  # noqa: E402
import svgkit  # noqa: E402
import tanks  # noqa: E402
import ui  # noqa: E402


def main():
    for module in (tanks, creatures, icons, ui, maps):
        module.make()
    print("%d pictures written under %s" % (len(svgkit.WRITTEN), svgkit.ART_DIR))


if __name__ == "__main__":
    main()
