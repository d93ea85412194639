"""What the writers of the dialog's data tables share: the row reader, the
name patterns and C++ string literals."""

import os
import re
import sys

IDENT = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')
KEYWORD = re.compile(r'^[A-Za-z_][A-Za-z0-9_-]*$')
COLUMN_WORDS = {3: 'three', 4: 'four'}


def cpp_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def special(name):
    """The "@name" of a rule as the tail of a function name."""
    return name[0].upper() + name[1:]


def data_rows(path, columns):
    """Yields (line number, stripped columns) of each row of a table whose
    columns are separated by "|", leaving out blank lines and "#" comments;
    exits at a row with another number of columns."""
    with open(path, encoding='utf-8') as source:
        for line_no, line in enumerate(source, 1):
            text = line.strip()
            if not text or text.startswith('#'):
                continue
            parts = [p.strip() for p in text.split('|')]
            if len(parts) != columns:
                sys.exit(f'{os.path.basename(path)}:{line_no}: a row has {COLUMN_WORDS[columns]} columns')
            yield line_no, parts
