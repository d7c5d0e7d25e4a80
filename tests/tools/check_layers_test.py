#!/usr/bin/env python3
"""The layer check fails the build on an include or a symbol that goes up the folders, and on a
cycle of declared uses; a tree that keeps to its layers passes."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.tmp.name, "src")
        for d in ("core", "battle"):
            os.makedirs(os.path.join(self.src, d))
        self.write("core/records.h", '#pragma once\n#include "core/other.h"\nint Records();\n')
        self.write("battle/fight.cpp", '#include "core/records.h"\nint Fight() { return Records(); }\n')

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        with open(os.path.join(self.src, rel), "w") as f:
            f.write(text)

    def run_tool(self, *libs):
        return subprocess.run([sys.executable, TOOL, "--src", self.src, *libs], capture_output=True, text=True)

    def archive(self, name, code):
        cpp = os.path.join(self.tmp.name, name + ".cpp")
        obj = os.path.join(self.tmp.name, name + ".o")
        lib = os.path.join(self.tmp.name, "lib" + name + ".a")
        with open(cpp, "w") as f:
            f.write(code)
        subprocess.run(["g++", "-c", cpp, "-o", obj], check=True)
        subprocess.run(["ar", "rcs", lib, obj], check=True)
        return lib

    def test_a_tree_that_keeps_its_layers_passes(self):
        r = self.run_tool("km_core==", "km_battle=km_core=")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_an_include_up_the_layers_is_named_with_its_line(self):
        self.write("core/bad.h", '#pragma once\n\n#include "battle/fight.h"\n')
        r = self.run_tool("km_core==", "km_battle=km_core=")
        self.assertEqual(r.returncode, 1)
        self.assertIn("src/core/bad.h:3: core may not include battle/", r.stderr)

    def test_a_cycle_of_uses_fails_even_without_a_breach(self):
        r = self.run_tool("km_core=km_battle=", "km_battle=km_core=")
        self.assertEqual(r.returncode, 1)
        self.assertIn("cycle", r.stderr)

    def test_a_symbol_defined_above_is_named(self):
        core = self.archive("km_core", "int Fight();\nint Records() { return Fight(); }\n")
        battle = self.archive("km_battle", "int Records();\nint Fight() { return 1; }\nint Use() { return Records(); }\n")
        r = self.run_tool(f"km_core=={core}", f"km_battle=km_core={battle}")
        self.assertEqual(r.returncode, 1)
        self.assertIn("km_core uses Fight(), defined in km_battle", r.stderr)
        self.assertNotIn("km_battle uses", r.stderr)


if __name__ == "__main__":
    unittest.main()
