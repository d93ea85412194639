#!/usr/bin/env python3
"""Fails for a model file whose chosen marks would have no road.

A model whose "TrustMarkSupportMode" is not 0 prints a trust mark when the
job asks for one: from the tint-block generator when bit 4 (value 16) is
set, else from the pattern table that "PatternName" names below the model's
resources (a ".bundle" holds one table per language). Such a model must name
a table the filter can find, as make_tables.py writes it: a plain name of at
most 31 bytes (the model record's field). The mode's low byte enables stamp
marks and headers; a model that lists stamp marks for the dialog but has a
zero low byte would have every chosen stamp refused.
Usage: check_trust_marks.py Printer*.xml
       check_trust_marks.py --self-test
"""
import sys

from model_checks import check_models

TINT_BLOCK_MODE = 0x10
MOST_NAME_BYTES = 31


def problem(model):
    mode = model.get("TrustMarkSupportMode", 0)
    if not isinstance(mode, int):
        return "TrustMarkSupportMode is not a number"
    if mode != 0 and mode & TINT_BLOCK_MODE == 0:
        name = model.get("PatternName")
        if not isinstance(name, str) or not name:
            return "trust-mark support without a pattern table (PatternName)"
        if len(name.encode()) > MOST_NAME_BYTES or "/" in name or name in (".", ".."):
            return "PatternName is not a file name of at most 31 bytes"
    if mode & 0xFF == 0 and model.get("StampMarkList") and mode != 0:
        return "stamp marks listed but the support mode's low byte is 0"
    return None


def self_test():
    """The check holds the rules above: each broken model is caught."""
    broken = [
        {"TrustMarkSupportMode": 513},
        {"TrustMarkSupportMode": 513, "PatternName": "x" * 32 + ".tbl"},
        {"TrustMarkSupportMode": 513, "PatternName": "../VPPTB1.tbl"},
        {"TrustMarkSupportMode": 512, "PatternName": "VPPTB1.tbl", "StampMarkList": [1]},
    ]
    fine = [
        {},
        {"TrustMarkSupportMode": 25, "PatternName": "TintBlock"},
        {"TrustMarkSupportMode": 513, "PatternName": "TrustPattern.bundle", "StampMarkList": [1]},
    ]
    missed = [m for m in broken if problem(m) is None] + [m for m in fine if problem(m) is not None]
    for model in missed:
        print(f"self-test: wrong answer for {model}")
    return 1 if missed else 0


def main(paths):
    return check_models(paths, problem)

if __name__ == "__main__":
    sys.exit(self_test() if sys.argv[1:] == ["--self-test"] else main(sys.argv[1:]))
