#!/usr/bin/python3
"""Writes the piece workbooks with formula and date cells for the import tests:

- order_formulas_openpyxl.xlsx: written by openpyxl, which stores formulas
  without their results (as programs that do not calculate write them);
- order_formulas.xlsx and order_formulas.xls: the same workbook opened and
  saved by LibreOffice (headless), which calculates every formula and stores
  its result with it: Office Open XML and Excel 97-2003 (BIFF8).

Rows (the piece layout: length, width, quantity, customer, order number,
code, rack, remark):
  3  formulas in length, width and quantity       -> 1200 x 400.5 x 2
  4  a formula giving the customer's text          -> customer "客户"
  5  a date in the length column                   -> left out
  6  a date as customer, a date formula as remark  -> "2024-05-17", "2023-12-31"
  7  a formula giving an error as length           -> left out

Run by hand (needs python3-openpyxl and libreoffice-calc-nogui):
/usr/bin/python3 make_formula_fixtures.py. The files it writes are committed;
the tests never run it.
"""
import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "order_formulas_openpyxl.xlsx")


def write_source():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["订单F"])
    ws.append(["长度", "宽度", "数量", "客户名称", "订单号", "代码", "铁架号", "备注", "异形", "面积"])
    ws.append(["=600*2", "=400+0.5", "=1+1", "华东", "D1"])
    ws.append([700, 500, 3, '="客"&"户"', "D2"])
    ws.append([datetime.date(2024, 5, 17), 300, 1, "李"])
    ws.append([800, 600, 1, datetime.date(2024, 5, 17), "D3", None, None, "=DATE(2023,12,31)"])
    ws.append(["=1/0", 100, 1, "错"])
    for cell in ("A5", "D6", "H6"):
        ws[cell].number_format = "yyyy-mm-dd"
    wb.save(SOURCE)


def convert(kind, filter_name, target):
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", kind + ":" + filter_name, "--outdir", tmp, SOURCE], check=True)
        shutil.move(os.path.join(tmp, "order_formulas_openpyxl." + kind), os.path.join(HERE, target))


if __name__ == "__main__":
    write_source()
    convert("xls", "MS Excel 97", "order_formulas.xls")
    convert("xlsx", "Calc MS Excel 2007 XML", "order_formulas.xlsx")
