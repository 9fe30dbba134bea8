"""Tests of python/zorvane.py on files that the built zvr writes in the test.

Run by CTest with ZVR (the zvr binary), EXAMPLES_DIR and FIXTURE_DIR in the
environment and python/ on PYTHONPATH."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

import numpy

import zorvane

ZVR = os.environ["ZVR"]
EXAMPLES = os.environ["EXAMPLES_DIR"]
FIXTURES = os.environ["FIXTURE_DIR"]

RULES_WITH_VARIABLES = """U_VAR energy

STATE Red
ENTERING_STATE :: RGB(200,60,60); TYPICAL_AREA=30; energy=2.5;

STATE Blue
ENTERING_STATE :: RGB(60,60,200); TYPICAL_AREA=30; energy=7;
"""


class ZvrRun(unittest.TestCase):
    """A growing colony run by zvr once for all tests: reports, a snapshot
    and a label picture of the same final dish."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="zorvane_py_")
        cls.snapshot = os.path.join(cls.folder, "dish.zvw")
        cls.reports = os.path.join(cls.folder, "reports.jsonl")
        cls.labels = os.path.join(cls.folder, "labels.png")
        subprocess.run([ZVR, "run", os.path.join(EXAMPLES, "growth.zvr"), "--lattice", "64", "64",
                        "--place", "Green", "40", "32", "32", "--iterations", "300", "--every", "100",
                        "--json", "--cells", "--output", cls.reports, "--save-state", cls.snapshot,
                        "--labels", cls.labels], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_the_run_line_zvr_writes_first_is_returned_apart_from_the_reports(self):
        header, reports = zorvane.read_reports(self.reports)
        self.assertEqual(header["seed"], 143223)
        self.assertTrue(header["rules"]["file"].endswith("growth.zvr"))
        self.assertEqual([r["iteration"] for r in reports], [100, 200, 300])
        self.assertNotIn("run", reports[0])

    def test_reports_without_a_run_line_are_read_in_order(self):
        path = os.path.join(self.folder, "without-header.jsonl")
        with open(self.reports, encoding="utf-8") as source, open(path, "w", encoding="utf-8") as target:
            lines = source.readlines()
            self.assertEqual(set(json.loads(lines[0])), {"run"})
            target.writelines(lines[1:])
        header, reports = zorvane.read_reports(path)
        self.assertIsNone(header)
        self.assertEqual([r["iteration"] for r in reports], [100, 200, 300])

    def test_the_snapshot_agrees_with_the_last_report_cell_by_cell(self):
        dish = zorvane.load_snapshot(self.snapshot)
        last = zorvane.read_reports(self.reports)[1][-1]
        self.assertEqual((dish["width"], dish["height"], dish["iteration"]), (64, 64, 300))
        self.assertEqual(dish["owners"].shape, (64, 64))
        self.assertGreater(len(dish["cells"]), 1, "the colony divided")
        self.assertEqual(len(dish["cells"]), last["cells"])
        for cell, listed in zip(dish["cells"], last["cellList"]):
            self.assertEqual(cell["id"], listed["id"])
            self.assertEqual(cell["state"], listed["state"])
            self.assertEqual(cell["parent"], listed["parent"])
            self.assertEqual(cell["birth"], listed["birth"])
            self.assertEqual(int(numpy.count_nonzero(dish["owners"] == cell["index"])), listed["area"])
            self.assertEqual(cell["variables"]["ACTUAL_AREA"], listed["area"])
        self.assertIn("STATE Green", dish["rules"])

    def test_lineage_leads_from_every_daughter_back_to_the_placed_cell(self):
        dish = zorvane.load_snapshot(self.snapshot)
        ids = {cell["id"] for cell in dish["cells"]}
        placed = [cell for cell in dish["cells"] if cell["parent"] == 0]
        self.assertEqual(len(placed), 1)
        self.assertEqual(placed[0]["birth"], 0)
        for cell in dish["cells"]:
            if cell["parent"] != 0:
                self.assertLess(cell["parent"], cell["id"])
                self.assertGreater(cell["birth"], 0)
        self.assertTrue(any(cell["parent"] in ids for cell in dish["cells"] if cell["parent"] != 0))

    def test_the_label_picture_is_the_owner_array(self):
        labels = zorvane.load_labels(self.labels)
        dish = zorvane.load_snapshot(self.snapshot)
        self.assertEqual(labels.dtype, numpy.uint16)
        numpy.testing.assert_array_equal(labels, dish["owners"])

    def test_a_label_picture_written_by_another_program_reads_the_same(self):
        # ImageMagick's adaptive filtering uses all five PNG row filters,
        # zvr's writer only three of them.
        convert = shutil.which("convert")
        if convert is None:
            self.skipTest("ImageMagick's convert is not installed")
        other = os.path.join(self.folder, "other.png")
        subprocess.run([convert, self.labels, "-quality", "95", other], check=True)
        numpy.testing.assert_array_equal(zorvane.load_labels(other), zorvane.load_labels(self.labels))

    def test_a_damaged_snapshot_is_refused(self):
        with open(self.snapshot, "rb") as handle:
            data = bytearray(handle.read())
        path = os.path.join(self.folder, "damaged.zvw")
        for at, why in ((len(data) // 2, "checksum"), (8, "version")):
            damaged = bytearray(data)
            damaged[at] ^= 0x40
            with open(path, "wb") as handle:
                handle.write(damaged)
            with self.assertRaisesRegex(zorvane.FormatError, why):
                zorvane.load_snapshot(path)


class Variables(unittest.TestCase):
    def test_declared_variables_come_out_by_name(self):
        folder = tempfile.mkdtemp(prefix="zorvane_py_")
        try:
            rules = os.path.join(folder, "two.zvr")
            with open(rules, "w", encoding="utf-8") as handle:
                handle.write(RULES_WITH_VARIABLES)
            snapshot = os.path.join(folder, "two.zvw")
            subprocess.run([ZVR, "run", rules, "--lattice", "32", "32", "--place", "Red", "20", "8", "8",
                            "--place", "Blue", "20", "20", "20", "--iterations", "2",
                            "--save-state", snapshot], check=True, stdout=subprocess.DEVNULL)
            dish = zorvane.load_snapshot(snapshot)
            self.assertEqual([(c["state"], c["variables"]["energy"]) for c in dish["cells"]],
                             [("Red", 2.5), ("Blue", 7.0)])
        finally:
            shutil.rmtree(folder)


class OldSnapshots(unittest.TestCase):
    def test_a_version_1_snapshot_loads_with_parent_and_birth_0(self):
        dish = zorvane.load_snapshot(os.path.join(FIXTURES, "version1.zvw"))
        self.assertEqual(dish["version"], 1)
        self.assertTrue(dish["cells"])
        self.assertTrue(all(c["parent"] == 0 and c["birth"] == 0 for c in dish["cells"]))
        for cell in dish["cells"]:
            self.assertEqual(int(numpy.count_nonzero(dish["owners"] == cell["index"])),
                             cell["variables"][11])

    def test_a_version_2_snapshot_and_its_version_3_copy_read_alike(self):
        # The fixture's sliders were all set away from their defaults and
        # from each other, so a value read from another slider's place shows.
        old = zorvane.load_snapshot(os.path.join(FIXTURES, "version2.zvw"))
        self.assertEqual(old["version"], 2)
        self.assertEqual(old["sliders"], {
            "flux": 12.5, "blue-size": 50.0, "yellow-size": 70.0, "blue-self": -18.0, "yellow-self": -22.0,
            "blue-blue": -5.0, "yellow-yellow": -7.0, "blue-yellow": 5.5, "blue-medium": 2.5,
            "yellow-medium": 3.5})
        folder = tempfile.mkdtemp(prefix="zorvane_py_")
        try:
            copy = os.path.join(folder, "copy.zvw")
            subprocess.run([ZVR, "run", "--load-state", os.path.join(FIXTURES, "version2.zvw"),
                            "--iterations", "0", "--save-state", copy], check=True, stdout=subprocess.DEVNULL)
            new = zorvane.load_snapshot(copy)
        finally:
            shutil.rmtree(folder)
        self.assertEqual(new["version"], 3)
        for key in ("sliders", "cells", "iteration", "rules"):
            self.assertEqual(new[key], old[key], key)
        self.assertTrue(numpy.array_equal(new["owners"], old["owners"]))


if __name__ == "__main__":
    unittest.main()
