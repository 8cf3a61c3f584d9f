#!/usr/bin/python3
"""Writes the .xlsx fixtures of the workbook reader tests.

Run by hand with Debian's python3-openpyxl: /usr/bin/python3 make_fixtures.py
The files it writes are committed; the tests never run it.
"""
import os
import re
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))


def path(name):
    return os.path.join(HERE, name)


# Numbers, a text header row, empty cells and shared strings, as a spreadsheet
# program writes them (openpyxl keeps texts in the shared string table).
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "点"
ws.append(["X", "Y", "备注"])
ws.append([0, 0, "起点"])
ws.append([100.5, 20])
ws["A5"] = 300
ws["B5"] = -12.25
ws["C5"] = "终点"
ws["D7"] = 0.1 + 0.2
ws["E1"] = True
second = wb.create_sheet("第二")
second["A1"] = "不读"
wb.save(path("grid.xlsx"))


def rewrite(source, target, replace):
    """Copies a workbook, with some parts replaced by the given texts."""
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = replace.get(item.filename, zin.read(item.filename))
            if isinstance(data, str):
                data = data.encode("utf-8")
            zout.writestr(item, data)


def to_shared_strings(source, target):
    """Copies a workbook with its inline strings moved into a shared string
    table, as spreadsheet programs store texts."""
    with zipfile.ZipFile(source) as z:
        sheet = z.read("xl/worksheets/sheet1.xml").decode("utf-8")
        rels = z.read("xl/_rels/workbook.xml.rels").decode("utf-8")
        types = z.read("[Content_Types].xml").decode("utf-8")
    texts = []

    def shared(m):
        texts.append(m.group(2))
        return '<c %s t="s"><v>%d</v></c>' % (m.group(1), len(texts) - 1)

    sheet = re.sub(r'<c ([^>]*?) t="inlineStr"><is><t>(.*?)</t></is></c>', shared, sheet)
    sst = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
           % (len(texts), len(texts)) + "".join("<si><t>%s</t></si>" % t for t in texts) + "</sst>")
    rels = rels.replace("</Relationships>",
                        '<Relationship Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                        'relationships/sharedStrings" Target="sharedStrings.xml" Id="rId9"/></Relationships>')
    types = types.replace("</Types>",
                          '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    rewrite(source, target, {"xl/worksheets/sheet1.xml": sheet, "xl/_rels/workbook.xml.rels": rels,
                             "[Content_Types].xml": types, "xl/sharedStrings.xml": sst})
    with zipfile.ZipFile(target, "a") as z:
        z.writestr("xl/sharedStrings.xml", sst)


to_shared_strings(path("grid.xlsx"), path("grid_shared.xlsx"))


# Inline strings, rich-text runs with a phonetic run, a formula's string result,
# an error, and cells and rows without their reference attribute.
SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>长度</t></is></c><c t="inlineStr"><is><r><t>宽</t></r><r><t>度</t></r></is></c></row>
<row><c><v>1200</v></c><c><v>600.5</v></c><c t="str"><f>A2&amp;"x"</f><v>1200x</v></c><c t="e"><v>#N/A</v></c></row>
<row r="4"><c r="B4" t="s"><v>0</v></c><c r="C4" s="1"/></row>
</sheetData>
</worksheet>"""
SST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1">
<si><r><t>客户</t></r><r><t>甲</t></r><rPh sb="0" eb="1"><t>kana</t></rPh></si>
</sst>"""
rewrite(path("grid_shared.xlsx"), path("inline.xlsx"),
        {"xl/worksheets/sheet1.xml": SHEET, "xl/sharedStrings.xml": SST})

# A sheet that declares an entity: refused, nothing expanded.
DTD_SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&x;</t></is></c></row></sheetData>
</worksheet>"""
rewrite(path("grid.xlsx"), path("entity.xlsx"), {"xl/worksheets/sheet1.xml": DTD_SHEET})

# A zip that holds no workbook.
with zipfile.ZipFile(path("no_workbook.xlsx"), "w") as z:
    z.writestr("readme.txt", "no workbook here")

# A workbook cut off in the middle.
with open(path("grid.xlsx"), "rb") as f:
    data = f.read()
with open(path("truncated.xlsx"), "wb") as f:
    f.write(data[: len(data) // 2])

# Points of free curves as an operator keeps them: a header row of texts,
# curve 1 in A:B (20 points), curve 2 in C:D (8 points), a lone point of
# curve 3 in E14:F14 below eleven empty cells, curve 4 in G5:H7 below three
# empty cells; texts in the shared string table.
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["X1", "Y1", "X2", "Y2", "X3", "Y3", "X4", "Y4"])
for i in range(20):
    ws.cell(row=2 + i, column=1, value=i * 50)
    ws.cell(row=2 + i, column=2, value=300 + (i % 5) * 12.5)
for i in range(8):
    ws.cell(row=2 + i, column=3, value=1000 + i * 10)
    ws.cell(row=2 + i, column=4, value=i * i)
ws["E14"] = 7
ws["F14"] = 8
for i in range(3):
    ws.cell(row=5 + i, column=7, value=2000 + i)
    ws.cell(row=5 + i, column=8, value=-i)
wb.save(path("points_inline.xlsx"))
to_shared_strings(path("points_inline.xlsx"), path("points.xlsx"))
os.remove(path("points_inline.xlsx"))
