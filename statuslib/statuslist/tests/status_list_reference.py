#!/usr/bin/env python3
"""Prints every cell of a workbook's sheets as openpyxl reads them, one line
a cell: sheet, row and column (from 0) and the text's UTF-8 bytes in
hexadecimal (nothing for an empty cell).

Usage: status_list_reference.py WORKBOOK
"""

import sys

import openpyxl


def main(path):
    book = openpyxl.load_workbook(path)
    for s, sheet in enumerate(book.worksheets):
        for r, row in enumerate(sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column)):
            for c, cell in enumerate(row):
                text = "" if cell.value is None else str(cell.value)
                print(s, r, c, text.encode("utf-8").hex())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
