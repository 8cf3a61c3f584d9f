#!/usr/bin/python3
"""Writes the .xlsx fixtures of the order-side Excel import tests.

Run by hand with Debian's python3-openpyxl: /usr/bin/python3 make_order_fixtures.py
The files it writes are committed; the tests never run it.
"""
import os

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))


def path(name):
    return os.path.join(HERE, name)


# The own piece layout: a title and the header rows, bad rows (a quantity of
# 2.5, a length in words), a gap of ten empty rows, then one of eleven: empty
# rows end no reading.
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = "订单1"
ws.append(["长度", "宽度", "数量", "客户名称", "订单号", "代码", "铁架号", "备注", "异形", "面积"])
ws.append([1200, 800, 2, "华东", "D1", "C1", 3, "客厅", "圆", 1.92])
ws.append([600, 400, 2.5, "坏"])
ws.append(["长", 400, 1, "坏"])
ws.append(["500.5", "300", "1", "李"])
for _ in range(10):
    ws.append([])
ws.append([700, 700, 4, "after ten"])
for _ in range(11):
    ws.append([])
ws.append([900, 900, 9, "after eleven"])
wb.save(path("order_pieces.xlsx"))

# The labelled layout: name and note after a colon, pieces from row 5.
wb = openpyxl.Workbook()
ws = wb.active
ws["A2"] = "工作单:A-17"
ws["H2"] = "备注：加急"
ws["A4"] = "序"
ws.append([1, "王五", "U1", 1500, 600, None, None, 3, "边", None, None, "PAL-9"])
ws.append([2, "赵六", "U2", 0, 600, None, None, 3])
ws.append([3, "钱七", "U3", 800, 700.5, None, None, 1, None, None, None, 77])
wb.save(path("order_labelled.xlsx"))

# Labelled cells without a colon, and with two.
wb = openpyxl.Workbook()
ws = wb.active
ws["A2"] = "B-9"
ws["H2"] = "备注:a:b"
ws.append([1, "王五", "U1", 1500, 600, None, None, 3])
ws.move_range("A3:H3", rows=2)
wb.save(path("order_labelled_bare.xlsx"))

# A store sheet whose area and money disagree with its sizes, a row without
# them, then eleven bad rows and a good row after them.
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Length", "Width", "Quantity", "Type", "ThickNess", "Factory", "Position", "Price",
           "Area", "Money", "修边X1", "修边Y1", "修边X2", "修边Y2"])
ws.append([3300, 2140, 2, "白玻", 5, "信义", "A1", 40, 99, 99, 10, 11, 12, 13])
ws.append([2440, 1830, 1, "灰玻", 6, "南玻", "B2", 50])
for _ in range(11):
    ws.append([0, 0, 0])
ws.append([1000, 1000, 1, "after eleven"])
wb.save(path("order_store.xlsx"))

# Sheets past row 1000: the program's own export of a large order writes more
# than a thousand rows. A bad row in the middle, the last row good.
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = "大单"
ws.append(["长度", "宽度", "数量", "客户名称", "订单号", "代码", "铁架号", "备注", "异形", "面积"])
for i in range(1, 2501):
    if i == 1498:
        ws.append([1000 + i, 500, 0, "坏"])
    else:
        ws.append([1000 + i, 500, 1 + i % 3, "客%d" % i])
wb.save(path("order_pieces_long.xlsx"))

wb = openpyxl.Workbook()
ws = wb.active
ws["A2"] = "工作单:L-1"
ws["H2"] = "备注:长"
ws["A4"] = "序"
for i in range(1, 2001):
    ws.append([i, "客%d" % i, "U%d" % i, 1000 + i, 600, None, None, 0 if i == 1200 else 2])
wb.save(path("order_labelled_long.xlsx"))

wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Length", "Width", "Quantity", "Type", "ThickNess", "Factory", "Position", "Price",
           "Area", "Money", "修边X1", "修边Y1", "修边X2", "修边Y2"])
for i in range(1, 1601):
    ws.append([2000 + i, 1000, -1 if i == 1300 else 1, "白玻", 5])
wb.save(path("order_store_long.xlsx"))

# A sheet with nothing in it, and sheets without the expected columns: words
# only, and the piece columns one column to the right of where they belong.
wb = openpyxl.Workbook()
wb.save(path("order_empty.xlsx"))

wb = openpyxl.Workbook()
ws = wb.active
ws["A2"] = "工作单:不该改"
ws["H2"] = "备注:不该改"
ws.append(["名称", "颜色", "说明"])
ws.append(["白玻", "透明", "五厘"])
ws.append(["灰玻", "灰", "六厘"])
wb.save(path("order_words.xlsx"))

wb = openpyxl.Workbook()
ws = wb.active
ws.append(["客户名称", "长度", "宽度", "数量"])
ws.append(["甲", 1200, 800, 2])
ws.append(["乙", 600, 400, 1])
wb.save(path("order_shifted.xlsx"))
