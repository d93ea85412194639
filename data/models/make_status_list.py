#!/usr/bin/env python3
"""Writes status lists: the three spreadsheet parts ("sheet1.xml",
"sheet2.xml", "sharedStrings.xml") that a language folder of a printer data
bundle holds, from the row tables below.

Usage: make_status_list.py OUTPUT_FOLDER

writes, below OUTPUT_FOLDER, one folder of parts for each test list (the
row choice, the second sheet's status cells, the texts and the layouts the
texts leave open, a 600-row list), "texts-lf" (the texts list with LF line
ends instead of CR LF), and "workbook.xlsx": the sample model's English
list as a complete workbook, with the same three parts beside it in
"workbook/" for the reader under test. make_tables.py imports this script
for the sample model's own lists (sample_parts).

Every cell is a shared-string cell and every row holds its cells up to its
last one, empty cells as cells without a value, since the reader addresses
cells by position. A sheet's row container is its root's sixth child.
Texts keep their line breaks as CR LF, as stored by the spreadsheet program
the lists come from; the workbook writes the CR as a character reference,
so that any XML reader, not only one that keeps line ends, reads it.
"""

import os
import sys
import zipfile
from xml.sax.saxutils import escape

# ------------------------------------------------------------- the parts ----

MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'

SHEET1_HEADER = ["Status", "Range", "Outline", "Main", "bit", "TroubleID", "Image", "Icon", "Arrow", "Voice",
                 "Monitoring"]


class Rich:
    """A string of several formatted runs; readers join the runs' texts."""

    def __init__(self, *runs):
        self.runs = runs

    def key(self):
        return ("rich",) + self.runs


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def text_xml(text, line_end):
    """Escaped text with its LFs stored as the given line end."""
    return escape(text).replace("\n", line_end)


class Strings:
    """The shared strings in the order the sheets first use them."""

    def __init__(self):
        self.index = {}
        self.items = []

    def number(self, text):
        key = text.key() if isinstance(text, Rich) else text
        if key not in self.index:
            self.index[key] = len(self.items)
            self.items.append(text)
        return self.index[key]

    def xml(self, line_end):
        out = [HEAD, '<sst xmlns="%s" count="%d" uniqueCount="%d">\r\n' % (MAIN_NS, len(self.items),
                                                                          len(self.items))]
        for item in self.items:
            if isinstance(item, Rich):
                runs = "".join('<r><rPr><b/></rPr><t xml:space="preserve">%s</t></r>' % text_xml(t, line_end)
                               if k % 2 else '<r><t xml:space="preserve">%s</t></r>' % text_xml(t, line_end)
                               for k, t in enumerate(item.runs))
                out.append("  <si>\r\n    %s\r\n  </si>\r\n" % runs)
            else:
                out.append('  <si><t xml:space="preserve">%s</t></si>\r\n' % text_xml(item, line_end))
        out.append("</sst>\r\n")
        return "".join(out).encode("utf-8")


def sheet_xml(rows, strings):
    """A worksheet whose sixth root child, sheetData, holds the rows; None
    or "" cells are written without a value."""
    width = max((len(r) for r in rows), default=1)
    out = [HEAD, '<worksheet xmlns="%s" xmlns:r="%s">\r\n' % (MAIN_NS, REL_NS),
           '  <sheetPr/>\r\n',
           '  <dimension ref="A1:%s%d"/>\r\n' % (column_name(width - 1), max(len(rows), 1)),
           '  <sheetViews><sheetView workbookViewId="0"/></sheetViews>\r\n',
           '  <sheetFormatPr defaultRowHeight="15"/>\r\n',
           '  <cols><col min="1" max="%d" width="16" customWidth="1"/></cols>\r\n' % width,
           '  <sheetData>\r\n']
    for r, row in enumerate(rows, start=1):
        cells = []
        for c, text in enumerate(row):
            ref = "%s%d" % (column_name(c), r)
            if text is None or text == "":
                cells.append('<c r="%s"/>' % ref)
            else:
                cells.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, strings.number(text)))
        out.append('    <row r="%d">%s</row>\r\n' % (r, "".join(cells)))
    out += ['  </sheetData>\r\n',
            '  <pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>\r\n',
            '</worksheet>\r\n']
    return "".join(out).encode("utf-8")


def trimmed(row):
    row = list(row)
    while row and (row[-1] is None or row[-1] == ""):
        row.pop()
    return row


def parts(sheet1_rows, sheet2_rows, line_end="\r\n"):
    """{part name: bytes} of one list; rows are lists of cell texts with "\\n"
    line breaks."""
    strings = Strings()
    sheet1 = sheet_xml([trimmed(r) for r in sheet1_rows], strings)
    sheet2 = sheet_xml([trimmed(r) for r in sheet2_rows], strings)
    return {"sheet1.xml": sheet1, "sheet2.xml": sheet2, "sharedStrings.xml": strings.xml(line_end)}


def status_row(status, outline="", main="", bits="", troubles="", image="", icon="", arrows="", voice="",
               monitoring="", range_end=""):
    return [status, range_end, outline, main, bits, troubles, image, icon, arrows, voice, monitoring]


def sheet2_row(status, bit, text, mark=""):
    """Status No, bit and String in the columns the reader's value indexes
    name (0, 4, 11), the colour mark right of String."""
    row = [""] * 13
    row[0], row[4], row[11], row[12] = status, bit, text, mark
    return row


SHEET2_HEADER = sheet2_row("Status No", "bit", "String", "Colour")
SHEET2_HEADER[1:4] = ["Name", "Kind", "Note"]


def sheet1(*rows, title="Status list"):
    return [[title], SHEET1_HEADER] + list(rows)


def sheet2(*rows):
    return [["Bit strings"], SHEET2_HEADER] + list(rows)


# ------------------------------------------------- the sample model 198 ----

def sample_rows(t):
    """Sheet1 and Sheet2 rows of the ZE M4800 in one language (t: texts).
    Pictures: "B" the printer at work, "Y" a warning, "R" an error; icons
    are the status icon codes less 2100."""
    s1 = sheet1(
        status_row("1000", t["ready"], t["ready main"], image="B", icon="1", voice="0", monitoring="Ready"),
        status_row("1001", t["printing"], t["printing main"], image="B", icon="1", voice="0", monitoring="Ready"),
        status_row("1010", t["sleeping"], t["sleeping main"], image="B", icon="1", voice="0", monitoring="Ready"),
        status_row("1021", t["warming"], t["warming main"], image="B", icon="1", voice="0", monitoring="Ready"),
        status_row("2017", t["paper low"], t["paper low main"], "5\n6", "", "Y", "6", "C1\nC2", "1",
                   "Warning"),
        status_row("2571", t["supplies"], t["supplies main"], "4\n20\n35", "1\n2\n2", "Y", "5", "T\nD\nD", "1",
                   "Warning"),
        status_row("3010", t["cover"], t["cover main"], image="Y", icon="2", voice="2", monitoring="Not Ready"),
        status_row("3020", t["paper out"], t["paper out main"], image="Y", icon="6", voice="2",
                   monitoring="Not Ready"),
        status_row("4010", t["engine"], t["engine main"], "6\n13", "1\n2", "R", "10", "", "3", "Other Errors"),
        status_row("4030", t["jam"], t["jam main"], image="R", icon="8", voice="3", monitoring="Other Errors"),
        status_row("4100", t["jam unit"], t["jam unit main"], image="R", icon="8", voice="3",
                   monitoring="Other Errors", range_end="4199"),
        status_row("6001", t["service"], t["service main"], image="R", icon="10", voice="3",
                   monitoring="Other Errors", range_end="6999"),
        status_row("Communication_Error", t["no answer"], t["no answer main"], image="R", icon="3", voice="0",
                   monitoring="Not Ready"),
        status_row("Other_Status", t["unknown"], t["unknown main"], image="Y", icon="1", voice="0",
                   monitoring="Warning"),
    )
    s2 = sheet2(
        sheet2_row("2017", "5", t["add paper"], "1"),
        sheet2_row("2017", "6", t["add paper"], "2"),
        sheet2_row("2571", "4", t["toner"], t["black"]),
        sheet2_row("2571", "20", t["drum"]),
        sheet2_row("2571", "35", t["transfer"]),
        sheet2_row("4010", "6", t["fuser error"]),
        sheet2_row("4010", "13", t["transfer error"]),
    )
    return s1, s2


SAMPLE_TEXTS = {
    "English.lproj": {
        "ready": "Ready", "ready main": "The printer is ready to print.",
        "printing": "Printing", "printing main": "The printer is printing.",
        "sleeping": "Sleeping", "sleeping main": "The printer is in sleep mode.",
        "warming": "Warming up", "warming main": "The printer is warming up.\nIt is ready in about %s minutes.",
        "paper low": "Paper low", "paper low main": "The paper is running low.\n  %s",
        "add paper": "Add paper to cassette %s.",
        "supplies": Rich("Replace ", "%s", " soon."),
        "supplies main": "Some supplies are near their end.\n<<1>><<U>>the toner<</U>>:\n  %s\n<</1>>"
                         "<<2>><<U>>the drum<</U>> and transfer unit:\n  %s\n<</2>>You can go on printing.",
        "toner": "Replace the %s toner cartridge.", "black": "black",
        "drum": "The drum unit is near its end.", "transfer": "The transfer unit is near its end.",
        "cover": "Cover open", "cover main": "Close the front cover.",
        "paper out": "Out of paper", "paper out main": "Load paper into the paper source.",
        "engine": "Engine error (%s)",
        "engine main": "<<1>>The <<U>>fuser<</U>> has failed.\n  %s<</1>>"
                       "<<2>>The <<U>>transfer unit<</U>> has failed.\n  %s<</2>>\n"
                       "Turn the printer off and on again.",
        "fuser error": "Fuser error: call for service if it repeats.",
        "transfer error": "Transfer error: reseat the transfer unit.",
        "jam": "Paper jam", "jam main": "Open the front cover and remove the jammed paper.",
        "jam unit": "Paper jam inside", "jam unit main": "Remove the jammed paper from the unit <2>.",
        "service": "Service call %s", "service main": "Call for service and quote the code shown.",
        "no answer": "No answer", "no answer main": "Check the cable and that the printer is on.",
        "unknown": "Unknown status (%s)", "unknown main": "The printer reports a status this driver does not know.",
    },
    "Japanese.lproj": {
        "ready": "印刷可能", "ready main": "プリンタは印刷できます。",
        "printing": "印刷中", "printing main": "プリンタは印刷しています。",
        "sleeping": "スリープ中", "sleeping main": "プリンタはスリープしています。",
        "warming": "ウォームアップ中", "warming main": "プリンタはウォームアップしています。\nあと約%s分で印刷できます。",
        "paper low": "用紙残量わずか", "paper low main": "用紙が少なくなっています。\n  %s",
        "add paper": "カセット%sに用紙を補給してください。",
        "supplies": Rich("", "%s", "をまもなく交換してください"),
        "supplies main": "消耗品の寿命が近づいています。\n<<1>><<U>>トナー<</U>>:\n  %s\n<</1>>"
                         "<<2>><<U>>ドラム<</U>>と転写ユニット:\n  %s\n<</2>>印刷は続けられます。",
        "toner": "%sトナーカートリッジを交換してください。", "black": "ブラック",
        "drum": "ドラムユニットの寿命が近づいています。", "transfer": "転写ユニットの寿命が近づいています。",
        "cover": "カバーオープン", "cover main": "前カバーを閉じてください。",
        "paper out": "用紙切れ", "paper out main": "給紙口に用紙をセットしてください。",
        "engine": "エンジンエラー (%s)",
        "engine main": "<<1>><<U>>定着器<</U>>が故障しました。\n  %s<</1>>"
                       "<<2>><<U>>転写ユニット<</U>>が故障しました。\n  %s<</2>>\n"
                       "プリンタの電源を入れ直してください。",
        "fuser error": "定着器エラー: 繰り返す場合はサービスを呼んでください。",
        "transfer error": "転写エラー: 転写ユニットをセットし直してください。",
        "jam": "紙づまり", "jam main": "前カバーを開けて、つまった用紙を取り除いてください。",
        "jam unit": "内部で紙づまり", "jam unit main": "ユニット <2> からつまった用紙を取り除いてください。",
        "service": "サービスコール %s", "service main": "サービスを呼び、表示されたコードを伝えてください。",
        "no answer": "応答なし", "no answer main": "ケーブルとプリンタの電源を確認してください。",
        "unknown": "不明なステータス (%s)", "unknown main": "このドライバが知らないステータスです。",
    },
}


def sample_parts():
    """(language folder, part name, bytes) of the sample model's lists."""
    for folder, texts in SAMPLE_TEXTS.items():
        for name, data in parts(*sample_rows(texts)).items():
            yield folder, name, data


# ------------------------------------------------------ the test lists ----

UNKNOWN = status_row("Other_Status", "Unknown status %s", "Not a known status.", image="90", icon="91",
                     voice="92", monitoring="Warning")


def row_choice_lists():
    """The row choice, one list for each family of statuses."""
    yield "same-status-bits", sheet1(
        status_row("4010", "One bit", bits="3"),
        status_row("4010", "Three bits", bits="3\n5\n7"),
        UNKNOWN), sheet2()
    yield "range-row", sheet1(
        status_row("4010", "From 4010 to 4019", range_end="4019"),
        UNKNOWN), sheet2()
    yield "range-and-exact", sheet1(
        status_row("4000", "From 4000 to 4999", range_end="4999"),
        status_row("4010", "Exactly 4010"),
        UNKNOWN), sheet2()
    yield "three-4100-rows", sheet1(
        status_row("4100", "Bits 1 2 3", bits="1\n2\n3"),
        status_row("4100", "Bit 1", bits="1"),
        status_row("4100", "Bit 2", bits="2"),
        UNKNOWN), sheet2()
    yield "monitoring", sheet1(
        status_row("4200", "Not ready", bits="5\n9", monitoring="Not Ready"),
        status_row("4201", "Other errors", bits="5", monitoring="Other Errors"),
        status_row("4202", "Warning", bits="5", monitoring="Warning"),
        status_row("4203", "Empty bits"),
        status_row("4204", "Bit 64 and -1", bits="64\n-1"),
        status_row("4205", "Not numbers", bits="x\n\n99999999999999999999"),
        status_row("Communication_Error", "No answer"),
        UNKNOWN), sheet2()
    yield "no-unknown-row", [SHEET1_HEADER, status_row("4010", "Only row", bits="3")], sheet2()
    yield "sparse", sheet1(
        ["1000", "", "Short row"],
        ["1001"],
        UNKNOWN), sheet2()
    yield "sheet2-status-cells", sheet1(
        status_row("4007", "4007"),
        status_row("4012", "4012")), sheet2(
        sheet2_row("4001-4005", "3", "range 4001-4005"),
        sheet2_row("4001,4007", "3", "list 4001,4007"),
        sheet2_row("4007", "3", "code 4007"),
        sheet2_row("4010,4012", "3", "list 4010,4012", "mark"),
        sheet2_row("4012", "4", "code 4012 bit 4"))


def texts_list():
    """Outline and main texts: every edge the texts' rules name, and the
    layouts they leave open."""
    s1 = sheet1(
        status_row("2010", "Replace %s.",
                   "Replace a toner cartridge.\n<<1>>Cyan:\n  %s<</1>>"
                   "<<2>><<U>>the black toner<</U>> is empty:\n  %s<</2>>\nThen close the cover.",
                   "3\n4", "1\n2", "3", "3", voice="1", monitoring="Warning"),
        status_row("6001", "Service call %s", "Call for service.", range_end="6999", image="8"),
        status_row("1021", "Warming up", "Ready in %s minutes.", image="1"),
        status_row("1030", "Cooling down", "Wait for %s minutes.", image="1"),
        status_row("2571", "Toner low", "Supplies:\n  %s\nKeep printing.", "0\n2\n3", image="3",
                   monitoring="Warning"),
        status_row("2572", "Toner out", "Replace:\n  %s", "2\n0", monitoring="Warning"),
        status_row("4236", "Unit error (%s)",
                   "Before the sections.\n<<1>><<U>>fuser<</U>>:\n  %s\n<</1>>"
                   "<<2>><<U>>waste toner<</U>> box:\n  %s\n<</2>>Close the cover.",
                   "4\n13\n14", "1\n2\n2", "7", "5", monitoring="Other Errors"),
        status_row("2580", "Arrows", "Look at the arrows.", "3\n4\n5", arrows="A\nB\nA", monitoring="Warning"),
        status_row("2581", "Toner%s", "Prefix%s", "6", monitoring="Warning"),
        status_row("2582", "Missing %s", "<<1>>No closing marker:\n  %s", "7", "1", monitoring="Warning"),
        status_row("2583", "No used part %s", "<<1>>Section without a short form:\n  %s<</1>>", "7", "1",
                   monitoring="Warning"),
        status_row("2584", "Short lists %s", "<<1>><<U>>one<</U>>:\n  %s<</1>>End.", "8\n9\n10", "1",
                   arrows="A", monitoring="Warning"),
        status_row("2585", "Bits not set %s", "<<1>><<U>>x<</U>>:\n  %s<</1>>Closing only.", "", "",
                   monitoring="Warning"),
        status_row("2586", "Mark at the end", "Paper low:\n  %s", "5\n6", monitoring="Warning"),
        status_row("2587", "Prefix after", "List:\n  %s\n  (end)", "3", monitoring="Warning"),
        status_row("2588", "No mark place", "Items:\n  %s", "3\n4", monitoring="Warning"),
        status_row("2589", "Placeholder first", "%s\nare low.", "3\n4", monitoring="Warning"),
        status_row("2590", "Toner<K>", "Toner <K> & \"drum\"", image="<img>"),
        status_row("2591", "No sheet2 row", "Bits:\n  %s", "20", monitoring="Warning"),
        status_row("Other_Status", "Unknown status %s", "Unknown."),
    )
    s2 = sheet2(
        sheet2_row("2010", "3", "Cyan text %s", "C"),
        sheet2_row("2010", "4", "Black line %s", "K"),
        sheet2_row("2571", "0", "Toner low: %s.", "Y"),
        sheet2_row("2571", "2", "Toner low: %s.", "M"),
        sheet2_row("2571", "3", "Drum near its end."),
        sheet2_row("2572", "2", "Replace the toner cartridge (%s).", "M"),
        sheet2_row("2572", "0", "Replace the toner cartridge (%s).", "Y"),
        sheet2_row("4236", "4", "Fuser error."),
        sheet2_row("4236", "13", "Box missing."),
        sheet2_row("4236", "14", "Box not set."),
        sheet2_row("2581", "6", "line"),
        sheet2_row("2582", "7", "seven"),
        sheet2_row("2583", "7", "seven"),
        sheet2_row("2584", "8", "eight"),
        sheet2_row("2584", "9", "nine"),
        sheet2_row("2584", "10", "ten"),
        sheet2_row("2586", "5", "Cassette %s", "1"),
        sheet2_row("2586", "6", "Cassette %s", "2"),
        sheet2_row("2587", "3", "three"),
        sheet2_row("2588", "3", "Toner (%s)!", "Y"),
        sheet2_row("2588", "4", "Toner (%s]", "M"),
        sheet2_row("2589", "3", "Toner %s", "Y"),
        sheet2_row("2589", "4", "Drum %s", "D"),
    )
    return s1, s2


def monitor_list():
    """The status monitor's evaluation by the list: icon, voice, arrow and
    image codes in range and out of it, the popup kinds, a range row."""
    s1 = sheet1(
        status_row("1000", "Ready", "The printer is ready.", image="R", icon="1", voice="0", monitoring="Ready"),
        status_row("2571", "Supplies low", "Replace supplies soon.", "0\n1\n2", "1\n1\n1", "B", "5", "1\n2\n3",
                   "13", "Consumables Warnings"),
        status_row("3010", "Cover open", "Close the cover.", image="R", icon="5", voice="3", monitoring="Not Ready"),
        status_row("4010", "Engine error", "Turn the printer off and on.", "4", "1", "R", "10", voice="13",
                   monitoring="Other Errors"),
        status_row("4020", "Toner empty", "Replace the toner.", image="Y", icon="5", voice="2",
                   monitoring="Consumables Warnings"),
        status_row("4030", "Odd codes", "Codes out of range.", "0\n1\n2", "1\n1\n1", "Q", "1000", "-1\n1000\n4",
                   "1000", "Other Warnings"),
        status_row("6001", "Service call %s", "Call for service.", image="R", icon="10", voice="12",
                   monitoring="Other Errors", range_end="6999"),
        status_row("Communication_Error", "No answer", "Check the cable.", image="B", icon="3", voice="0",
                   monitoring="Not Ready"),
        status_row("Other_Status", "Unknown status %s", "Not a known status.", image="R", icon="1", voice="0",
                   monitoring="Warning"),
    )
    s2 = sheet2(
        sheet2_row("2571", "0", "Black toner is low."),
        sheet2_row("2571", "1", "The drum is near its end."),
        sheet2_row("2571", "2", "The waste toner box is nearly full."),
        sheet2_row("4010", "4", "Fuser error."),
    )
    return s1, s2


def big_list(rows=600):
    """A list of the given number of status rows, most of them describing
    one status by several bit rows, for the benchmark."""
    s1 = [SHEET1_HEADER]
    s2 = [SHEET2_HEADER]
    for k in range(rows - 1):
        status = str(1000 + k // 3)
        bits = "\n".join(str((k + j) % 64) for j in range(1 + k % 3))
        s1.append(status_row(status, "Status %s (%%s)" % status,
                             "Status %s.\n<<1>><<U>>part %d<</U>>:\n  %%s<</1>>\nDone." % (status, k),
                             bits, "\n".join("1" for _ in bits.split("\n")), str(k % 9), str(k % 7),
                             "\n".join("A" for _ in bits.split("\n")), "1", "Warning"))
        for bit in bits.split("\n"):
            s2.append(sheet2_row(status, bit, "Bit %s of %s: %%s." % (bit, status), "mark %s" % bit))
    s1.append(UNKNOWN)
    return s1, s2


# ---------------------------------------------------------- the workbook ----

CONTENT_TYPES = (HEAD +
                 '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                 '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                 '<Default Extension="xml" ContentType="application/xml"/>'
                 '<Override PartName="/xl/workbook.xml" ContentType="application/'
                 'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                 '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/'
                 'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                 '<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/'
                 'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                 '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                 'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                 '</Types>')
PACKAGE_RELS = (HEAD +
                '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>')
WORKBOOK = (HEAD +
            '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
            '<sheet name="Sheet1" sheetId="1" r:id="rId1"/><sheet name="Sheet2" sheetId="2" r:id="rId2"/>'
            '</sheets></workbook>' % (MAIN_NS, REL_NS))
WORKBOOK_RELS = (HEAD +
                 '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                 '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
                 '<Relationship Id="rId2" Type="%s/worksheet" Target="worksheets/sheet2.xml"/>'
                 '<Relationship Id="rId3" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
                 '</Relationships>' % (REL_NS, REL_NS, REL_NS))


def write_workbook(folder, list_parts):
    members = {
        "[Content_Types].xml": CONTENT_TYPES.encode(), "_rels/.rels": PACKAGE_RELS.encode(),
        "xl/workbook.xml": WORKBOOK.encode(), "xl/_rels/workbook.xml.rels": WORKBOOK_RELS.encode(),
        "xl/worksheets/sheet1.xml": list_parts["sheet1.xml"], "xl/worksheets/sheet2.xml": list_parts["sheet2.xml"],
        "xl/sharedStrings.xml": list_parts["sharedStrings.xml"],
    }
    path = os.path.join(folder, "workbook.xlsx")
    with zipfile.ZipFile(path + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in members.items():
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    os.replace(path + ".tmp", path)
    write_parts(os.path.join(folder, "workbook"), list_parts)


# ---------------------------------------------------------------- main ----

def write_parts(folder, list_parts):
    os.makedirs(folder, exist_ok=True)
    for name, data in list_parts.items():
        with open(os.path.join(folder, name + ".tmp"), "wb") as f:
            f.write(data)
        os.replace(os.path.join(folder, name + ".tmp"), os.path.join(folder, name))


def main(out):
    for name, s1, s2 in row_choice_lists():
        write_parts(os.path.join(out, name), parts(s1, s2))
    write_parts(os.path.join(out, "texts"), parts(*texts_list()))
    write_parts(os.path.join(out, "texts-lf"), parts(*texts_list(), line_end="\n"))
    write_parts(os.path.join(out, "big"), parts(*big_list()))
    write_parts(os.path.join(out, "monitor"), parts(*monitor_list()))
    write_workbook(out, parts(*sample_rows(SAMPLE_TEXTS["English.lproj"]), line_end="&#13;\n"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
