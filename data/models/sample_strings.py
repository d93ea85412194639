"""Texts of the sample printers' data bundles, in English and Japanese.

make_tables.py writes them as each bundle's Localizable.strings (UTF-16).
Rows are (key, English, Japanese); the keys follow the status tables that
make_tables.py writes, so the two are kept together in one place:

- "STR_" and "TEXT_" + status code: the one-line and the detailed text of a
  status; "^0" is where the texts of the set bits go.
- "STRN_" + status + "_" + (bit + 1): the group a set bit belongs to.
- "STRN_" + the bit's (negative) status code + "_" + group: the group's
  heading; "<<U>>" and "<</U>>" mark the part a one-line text shows.
- "STRN_" + the record's string number + "_" + (bit + 1): the bit's text; "()"
  asks for the colour list of bits 6 to 9 and 10 to 13.
"""

# ------------------------------------------------------------ sample 197 ----

# Plain statuses: (code, one-line text, detailed text) in both languages.
_G3_STATUSES = [
    (1000, "Ready", "The printer is ready to print.", "印刷できます", "プリンタは印刷できる状態です。"),
    (1001, "Printing", "The printer is printing.", "印刷中", "印刷しています。"),
    (1010, "Sleeping", "The printer is saving power. It wakes up when a job arrives.", "スリープ中",
     "節電しています。ジョブが届くと復帰します。"),
    (1020, "Warming up", "The printer is warming up.", "ウォームアップ中", "ウォームアップしています。"),
    (2010, "Black toner is low.", "Black toner is running low. Have a new cartridge ready.",
     "ブラックトナーが少なくなっています。", "ブラックトナーが少なくなりました。新しいカートリッジを用意してください。"),
    (2017, "Toner is low.", "Toner is running low. Have new cartridges ready.", "トナーが少なくなっています。",
     "トナーが少なくなりました。新しいカートリッジを用意してください。"),
    (2572, "^0", "Some supplies are running low.", "^0", "消耗品が少なくなっています。"),
    (3010, "A cover is open.", "Close the cover.", "カバーが開いています。", "カバーを閉じてください。"),
    (3020, "Out of paper.", "Load paper into the paper source.", "用紙がありません。", "給紙元に用紙を補給してください。"),
    (4010, "^0", "The printer has an engine error. Turn it off and on again.", "^0",
     "エンジンエラーです。プリンタの電源を入れ直してください。"),
    (4023, "The waste toner box is full.", "Replace the waste toner box.", "廃トナーボックスがいっぱいです。",
     "廃トナーボックスを交換してください。"),
    (4030, "Paper jam.", "Open the front cover and remove the jammed paper.", "紙づまりです。",
     "前カバーを開けて、つまった用紙を取り除いてください。"),
    (5050, "Service call. Contact your dealer.", "The printer needs service. Contact your dealer.",
     "サービスコールです。販売店に連絡してください。", "修理が必要です。販売店に連絡してください。"),
    (6000, "Service call", "The printer needs service. Contact your dealer.", "サービスコール",
     "修理が必要です。販売店に連絡してください。"),
    (6001, "Service call. Contact your dealer.", "Quote the error code to your dealer.",
     "サービスコールです。販売店に連絡してください。", "エラーコードを販売店に伝えてください。"),
    # Warning and error bits: the bit texts take the place of "^0".
    (2571, "^0", "^0You can go on printing.", "^0", "^0印刷は続けられます。"),
    (4236, "The printer needs attention.", "^0Printing stops until this is put right.", "プリンタを確認してください。",
     "^0解決するまで印刷は止まります。"),
]
# The no-connection and unknown texts ("STR_" 7000 and 1999, "TEXT_" 7001
# and 11999) and the label of a service-call code.
_G3_FIXED = [
    ("STR_7000", "The printer does not answer.", "プリンタが応答しません。"),
    ("TEXT_7001", "Check the cable and that the printer is on.", "ケーブルとプリンタの電源を確認してください。"),
    ("STR_1999", "The printer reports a status this driver does not know.", "このドライバが知らないステータスです。"),
    ("TEXT_11999", "Look at the printer's panel for its state.", "プリンタのパネルで状態を確認してください。"),
    ("TEXT_9031", " Error code: ", " エラーコード: "),
]

# Supply warnings (records 2571 and 2572, one bit layout): the group of each
# bit, the headings of the groups under each bit status code (-2570 when the
# set bits disagree) and the bit texts of table 300.
_SUPPLY_GROUPS = {6: 1, 7: 1, 8: 1, 9: 1, 1: 2, 10: 3, 11: 3, 12: 3, 13: 3, 35: 3, 36: 3}
_SUPPLY_HEADINGS = {
    1: ("<<U>>Toner is low.<</U>>\r^0", "<<U>>トナーが少なくなっています。<</U>>\r^0", (-2570, -2571)),
    2: ("<<U>>The waste toner box is nearly full.<</U>>\r^0", "<<U>>廃トナーボックスがまもなくいっぱいです。<</U>>\r^0",
        (-2570, -2572)),
    3: ("<<U>>Parts are near the end of their life.<</U>>\r^0", "<<U>>部品の交換時期が近づいています。<</U>>\r^0",
        (-2570, -2573)),
}
_SUPPLY_TEXTS = {
    1: ("Have a new waste toner box ready.", "新しい廃トナーボックスを用意してください。"),
    6: ("Have a new toner cartridge ready()", "新しいトナーカートリッジを用意してください()"),
    10: ("Have a new photoconductor unit ready()", "新しい感光体ユニットを用意してください()"),
    35: ("Have a new transfer unit ready.", "新しい転写ユニットを用意してください。"),
    36: ("Have a new fuser unit ready.", "新しい定着ユニットを用意してください。"),
}
_SUPPLY_TEXT_OF_BIT = {6: 6, 7: 6, 8: 6, 9: 6, 10: 10, 11: 10, 12: 10, 13: 10, 1: 1, 35: 35, 36: 36}

# Unit errors (record 4236): groups, headings (error-side headings are shown
# as they are, without markers) and the bit texts of table 310.
_UNIT_ERROR_GROUPS = {0: 1, 1: 1, 2: 1, 3: 1, 4: 2, 5: 2}
_UNIT_ERROR_HEADINGS = {
    1: ("Replace the toner:\r^0", "トナーを交換してください:\r^0", (-4236, -4238)),
    2: ("Check the waste toner box:\r^0", "廃トナーボックスを確認してください:\r^0", (-4237, -4238)),
}
_UNIT_ERROR_TEXTS = {
    0: ("The black toner cartridge is empty.", "ブラックトナーカートリッジが空です。"),
    1: ("The cyan toner cartridge is empty.", "シアントナーカートリッジが空です。"),
    2: ("The magenta toner cartridge is empty.", "マゼンタトナーカートリッジが空です。"),
    3: ("The yellow toner cartridge is empty.", "イエロートナーカートリッジが空です。"),
    4: ("The waste toner box is full.", "廃トナーボックスがいっぱいです。"),
    5: ("The waste toner box is missing.", "廃トナーボックスがありません。"),
}

# Engine errors (record 4010), read by the status string library only: the
# group of each bit and the one-line headings.
_ENGINE_GROUPS = {6: 1, 13: 2, 21: 3}
_ENGINE_HEADINGS = [
    ("STRN_-4010_1", "<<U>>Fuser error.<</U>>", "<<U>>定着器エラーです。<</U>>"),
    ("STRN_-4011_2", "<<U>>Transfer error.<</U>>", "<<U>>転写エラーです。<</U>>"),
    ("STRN_-4013_3", "<<U>>Fan error.<</U>>", "<<U>>ファンエラーです。<</U>>"),
    ("STRN_-4012_1", "<<U>>Printer errors.<</U>>", "<<U>>プリンタエラーです。<</U>>"),
    ("STRN_-4012_2", "<<U>>Printer errors.<</U>>", "<<U>>プリンタエラーです。<</U>>"),
    ("STRN_-4012_3", "<<U>>Printer errors.<</U>>", "<<U>>プリンタエラーです。<</U>>"),
]

_PART_CODES = [
    ("YTONER", "TN-C61Y"), ("MTONER", "TN-C61M"), ("CTONER", "TN-C61C"), ("KTONER", "TN-C61K"),
    ("YOPC", "DR-C61Y"), ("MOPC", "DR-C61M"), ("COPC", "DR-C61C"), ("KOPC", "DR-C61K"),
    ("WASTETONER", "WT-C61"), ("FUSER", "FU-C61"), ("TRANSFER", "TR-C61"), ("MAINTENANCE", "MU-C61"),
]


def generation3_rows(supply_bits_strn, unit_error_bits_strn):
    """The rows of sample 197, for the bit-text tables its records name."""
    rows = []
    for code, en_line, en_text, ja_line, ja_text in _G3_STATUSES:
        rows += [("STR_%d" % code, en_line, ja_line), ("TEXT_%d" % code, en_text, ja_text)]
    rows += _G3_FIXED
    for status in (2571, 2572):
        rows += [("STRN_%d_%d" % (status, bit + 1), str(group), str(group))
                 for bit, group in sorted(_SUPPLY_GROUPS.items())]
    for group, (en, ja, codes) in sorted(_SUPPLY_HEADINGS.items()):
        rows += [("STRN_%d_%d" % (code, group), en, ja) for code in codes]
    for bit, text in sorted(_SUPPLY_TEXT_OF_BIT.items()):
        rows.append(("STRN_%d_%d" % (supply_bits_strn, bit + 1),) + _SUPPLY_TEXTS[text])
    rows += [("STRN_4236_%d" % (bit + 1), str(group), str(group)) for bit, group in sorted(_UNIT_ERROR_GROUPS.items())]
    for group, (en, ja, codes) in sorted(_UNIT_ERROR_HEADINGS.items()):
        rows += [("STRN_%d_%d" % (code, group), en, ja) for code in codes]
    rows += [("STRN_%d_%d" % (unit_error_bits_strn, bit + 1), en, ja)
             for bit, (en, ja) in sorted(_UNIT_ERROR_TEXTS.items())]
    rows += [("STRN_4010_%d" % (bit + 1), str(group), str(group)) for bit, group in sorted(_ENGINE_GROUPS.items())]
    rows += _ENGINE_HEADINGS
    rows += [("VPST_SUPPLIES_MODELID_" + name, code, code) for name, code in _PART_CODES]
    return rows


def _quoted(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"').replace("\r", "\\r").replace("\n", "\\n")


def strings_file(rows, english, heading):
    """A strings file in UTF-16 (with its byte-order mark) of one language."""
    lines = ["/* %s */" % heading]
    keys = set()
    for key, en, ja in rows:
        assert key not in keys, key
        keys.add(key)
        lines.append("%s = %s;" % (_quoted(key), _quoted(en if english else ja)))
    return ("\n".join(lines) + "\n").encode("utf-16")


# ------------------------------------------ samples of the older monitor ----

# Bit texts of the supply warnings (table 300, "STRN_300_" bit + 1) and of
# the unit errors (table 310). A colour bit's text ends in "()", where the
# colour list goes, and holds no ".", which the list's later colours cut at.
_OLDER_WARNING_TEXTS = {
    1: ("The waste toner box is nearly full.", "廃トナーボックスがまもなくいっぱいです。"),
    6: ("Toner is low()", "トナーが少なくなっています()"),
    7: ("Toner is low()", "トナーが少なくなっています()"),
    8: ("Toner is low()", "トナーが少なくなっています()"),
    9: ("Toner is low()", "トナーが少なくなっています()"),
    10: ("The photoconductor unit is near the end of its life()", "感光体ユニットの交換時期が近づいています()"),
}
_OLDER_ERROR_TEXTS = {
    4: ("Paper is jammed at the fuser.", "定着部で紙がつまっています。"),
    13: ("The rear cover is open.", "後カバーが開いています。"),
}

# How-to texts: the guide's title (its presence shows that the model has
# how-to pages), the troubles' titles and popup titles by trouble code, and
# the text parts by number.
_HOW_TO_TITLES = {
    10: ("Replacing a toner cartridge", "トナーカートリッジの交換", "Toner low", "トナー残量少"),
    11: ("Replacing an empty toner cartridge", "空のトナーカートリッジの交換", "Toner out", "トナー切れ"),
    20: ("Closing the cover", "カバーを閉じる", "Cover open", "カバーオープン"),
    21: ("Loading paper", "用紙の補給", "Out of paper", "用紙切れ"),
    30: ("Removing jammed paper", "つまった用紙の取り除き", "Paper jam", "紙づまり"),
    40: ("Calling for service", "サービスの依頼", "Service call", "サービスコール"),
}
_HOW_TO_PARTS = {
    101: ("Open the front cover and take out the toner cartridge. ", "前カバーを開けて、トナーカートリッジを取り出します。"),
    102: ("Shake the new cartridge gently and put it in.", "新しいカートリッジを軽く振ってから取り付けます。"),
    103: ("Close the front cover. The printer is ready again.", "前カバーを閉じます。印刷できる状態に戻ります。"),
    111: ("The toner is used up. Open the front cover and take out the empty cartridge. ",
          "トナーがなくなりました。前カバーを開けて、空のカートリッジを取り出します。"),
    201: ("Close the front cover until it clicks.", "前カバーをカチッと音がするまで閉じます。"),
    211: ("Pull out the paper source that is empty. ", "用紙がなくなった給紙元を引き出します。"),
    212: ("Load paper up to the mark and push the source back in.", "目印まで用紙を入れ、給紙元を元に戻します。"),
    301: ("Open the front cover.", "前カバーを開けます。"),
    302: ("Take the jammed paper out slowly with both hands. ", "つまった用紙を両手でゆっくり引き抜きます。"),
    303: ("Do not touch the fuser: it is hot.", "定着器は熱いので触れないでください。"),
    304: ("Close the front cover. Printing goes on.", "前カバーを閉じます。印刷が再開します。"),
    401: ("The printer needs service. ", "プリンタの修理が必要です。"),
    402: ("Turn it off and contact your dealer.", "電源を切り、販売店に連絡してください。"),
}


def older_rows(statuses, no_status_texts, warning_texts, error_texts, how_to_pages):
    """The rows of an older sample: "STR_" and "TEXT_" of its statuses, the
    bit texts of tables `warning_texts` and `error_texts` and the how-to
    texts of the troubles in `how_to_pages`."""
    rows = []
    for code, en_line, en_text, ja_line, ja_text in statuses:
        rows.append(("STR_%d" % code, en_line, ja_line))
        if code not in no_status_texts.values():
            rows.append(("TEXT_%d" % code, en_text, ja_text))
    for key, code in no_status_texts.items():
        row = next(r for r in statuses if r[0] == code)
        rows.append(("TEXT_%d" % key, row[2], row[4]))
    rows += [("STRN_%d_%d" % (warning_texts, bit + 1), en, ja) for bit, (en, ja) in sorted(_OLDER_WARNING_TEXTS.items())]
    rows += [("STRN_%d_%d" % (error_texts, bit + 1), en, ja) for bit, (en, ja) in sorted(_OLDER_ERROR_TEXTS.items())]
    # The toner cartridges' order codes, black to yellow: "STRN_200_" for a
    # high-capacity cartridge, "STRN_201_" for the standard one.
    for number, suffix in ((200, "H"), (201, "")):
        rows += [("STRN_%d_%d" % (number, i + 1),) + ("TC-10%s%s" % (colour, suffix),) * 2
                 for i, colour in enumerate("KCMY")]
    rows += [("STRN_190_1", "Printer guide", "プリンタガイド"), ("%d / %d", "%d / %d", "%d / %d")]
    parts = set()
    for code, pages in sorted(how_to_pages.items()):
        title, ja_title, short, ja_short = _HOW_TO_TITLES[code]
        rows += [("STRN_190_%d" % (code + 1), title, ja_title), ("STRN_191_%d" % (code + 1), short, ja_short)]
        parts.update(part for _, numbers in pages for part in numbers)
    rows += [("STR_%d" % part,) + _HOW_TO_PARTS[part] for part in sorted(parts)]
    return rows
