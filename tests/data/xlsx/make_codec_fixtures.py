#!/usr/bin/python3
"""Writes the .xlsx fixtures of the text checks of the workbook reader.

Run by hand with Debian's python3-openpyxl: /usr/bin/python3 make_codec_fixtures.py
The files it writes are committed; the tests never run it.
"""
import os
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))


def path(name):
    return os.path.join(HERE, name)


def replace_bytes(source, target, old, new):
    """Copies a workbook with `old` replaced by `new` in the bytes of every part."""
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            zout.writestr(item, zin.read(item.filename).replace(old, new))


# A piece workbook whose customer cell ends in the byte 0xFF, which no UTF-8
# text holds: the part is not UTF-8 and the workbook is refused.
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = "订单1"
ws.append(["长度", "宽度", "数量", "客户名称"])
ws.append([1001, 500, 2, "客户MARK"])
ws.append([800, 400, 1, "李"])
wb.save(path("customer_ff.tmp.xlsx"))
replace_bytes(path("customer_ff.tmp.xlsx"), path("customer_ff.xlsx"), b"MARK", b"\xff")
os.remove(path("customer_ff.tmp.xlsx"))


def bare_book(name, sheet, shared):
    """A workbook of the parts the reader needs and nothing else."""
    with zipfile.ZipFile(path(name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml",
                   '<workbook xmlns:r="urn:r"><sheets><sheet r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/worksheets/sheet1.xml", sheet)
        z.writestr("xl/sharedStrings.xml", shared)


# Files of about 150 KB that unpack to 120 MB of empty elements: 30 million
# empty cells in rows within the sheet's bounds and one text cell; 24 million
# empty shared strings.
n = 120 * 1000 * 1000 // 4
bare_book("empty_cells.xlsx",
          "<worksheet><sheetData>" + ("<row>" + "<c/>" * 10000 + "</row>") * (n // 10000) +
          '<row r="9999"><c t="s"><v>0</v></c></row></sheetData></worksheet>',
          "<sst><si><t>x</t></si></sst>")
bare_book("empty_texts.xlsx", "<worksheet><sheetData/></worksheet>",
          "<sst>" + "<si/>" * (n * 4 // 5) + "</sst>")
