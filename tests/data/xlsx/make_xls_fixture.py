#!/usr/bin/python3
"""Writes order_pieces.xls: a BIFF8 workbook (Excel 97-2003 .xls) in a compound
file, as older order systems write them, for the .xls import test;
store_million_prices.xls: a stock store in the same form whose prices above a
million carry nine decimals; and
order_formulas_biff5.xls: an Excel 5/95 workbook (BIFF5, in a "Book" stream)
whose length, width and quantity are formulas with their stored results and
whose customer in row 4 is a formula with a text result.

Made with the standard library only (no spreadsheet program is involved), from
the published record layouts: the compound file header, one FAT sector, one
directory sector and the "Workbook" stream (padded to 4096 bytes so that it
lives in regular sectors). Run by hand: /usr/bin/python3 make_xls_fixture.py.
The file it writes is committed; the tests never run it.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

ROWS = [
    ["订单1"],
    ["长度", "宽度", "数量", "客户名称", "订单号", "代码", "铁架号", "备注", "异形", "面积"],
    [1200, 800, 2, "华东", "D1", "C1", 3, "客厅", "圆", 1.92],
    [500.5, 300, 1, "李"],
    [700, 700, 4, "after"],
]


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(dt):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, dt, 0x0DBB, 0x07CC, 0, 6))


def unicode16(text):
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")


# The store's columns: length, width, quantity, type, thickness, maker, rack,
# price; nine prices of nine decimals above a million.
STORE_ROWS = [["Length", "Width", "Quantity", "Type", "ThickNess", "Factory", "Position", "Price"]] + [
    [3300, 2140, k, "白玻", 5, "甲", "A" + str(k), float("1000000.00000000" + str(k))] for k in range(1, 10)
]


def workbook(ROWS=ROWS):
    strings = []
    for row in ROWS:
        for v in row:
            if isinstance(v, str) and v not in strings:
                strings.append(v)
    total = sum(isinstance(v, str) for row in ROWS for v in row)
    sst = record(0x00FC, struct.pack("<II", total, len(strings)) + b"".join(unicode16(s) for s in strings))
    xf = record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    cellxf = record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0x0001, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    name = "Sheet1"
    head = bof(0x0005) + record(0x0042, struct.pack("<H", 1200)) + xf * 15 + cellxf
    boundsheet_len = 4 + 4 + 2 + 2 + len(name)
    globals_len = len(head) + boundsheet_len + len(sst) + 4
    boundsheet = record(0x0085, struct.pack("<IBBBB", globals_len, 0, 0, len(name), 0) + name.encode("latin-1"))
    cells = b""
    for r, row in enumerate(ROWS):
        for c, v in enumerate(row):
            if isinstance(v, str):
                cells += record(0x00FD, struct.pack("<HHHI", r, c, 15, strings.index(v)))
            else:
                cells += record(0x0203, struct.pack("<HHHd", r, c, 15, float(v)))
    last_col = max(len(r) for r in ROWS)
    sheet = bof(0x0010) + record(0x0200, struct.pack("<IIHHH", 0, len(ROWS), 0, last_col, 0)) + cells + record(0x000A)
    stream = head + boundsheet + sst + record(0x000A) + sheet
    assert len(head) + boundsheet_len == len(head + boundsheet)
    return stream + b"\0" * max(0, 4096 - len(stream))


def biff5_workbook():
    def bof5(dt):
        return record(0x0809, struct.pack("<HHHH", 0x0500, dt, 0x0DBB, 0x07CC))

    def xf5(kind):
        return record(0x00E0, struct.pack("<HHHHHHHH", 0, 0, kind, 0x20, 0, 0, 0, 0))

    head = bof5(0x0005) + record(0x0042, struct.pack("<H", 1252)) + xf5(0xFFF5) * 15 + xf5(0x0001)
    name = b"Sheet1"
    boundsheet_len = 4 + 4 + 2 + 1 + len(name)
    first_sheet = len(head) + boundsheet_len + 4
    boundsheet = record(0x0085, struct.pack("<IHB", first_sheet, 0, len(name)) + name)

    def label(r, c, text):
        return record(0x0204, struct.pack("<HHHH", r, c, 15, len(text)) + text.encode("latin-1"))

    def number(r, c, v):
        return record(0x0203, struct.pack("<HHHd", r, c, 15, float(v)))

    def formula(r, c, result):
        # The formula itself (a number constant token) is never evaluated by the reader.
        tokens = b"\x1f" + struct.pack("<d", 0.0)
        return record(0x0006, struct.pack("<HHH", r, c, 15) + result + struct.pack("<HIH", 0, 0, len(tokens)) + tokens)

    def number_result(v):
        return struct.pack("<d", float(v))

    text_result = bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
    cells = (label(0, 0, "order5") + label(2, 3, "east") +
             formula(2, 0, number_result(1200)) + formula(2, 1, number_result(400.5)) + formula(2, 2, number_result(2)) +
             number(3, 0, 700) + number(3, 1, 500) + number(3, 2, 3) +
             formula(3, 3, text_result) + record(0x0207, struct.pack("<H", 4) + b"west"))
    sheet = bof5(0x0010) + record(0x0200, struct.pack("<HHHHH", 0, 4, 0, 4, 0)) + cells + record(0x000A)
    stream = head + boundsheet + record(0x000A) + sheet
    assert len(head + boundsheet + record(0x000A)) == first_sheet
    return stream + b"\0" * max(0, 4096 - len(stream))


def compound(stream, stream_name="Workbook"):
    sector = 512
    nsec = (len(stream) + sector - 1) // sector
    stream += b"\0" * (nsec * sector - len(stream))
    free, end, fatsect, nostream = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
    fat = [fatsect, end] + [3 + k for k in range(nsec - 1)] + [end]
    fat += [free] * (128 - len(fat))
    difat = [0] + [free] * 108
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 +
              struct.pack("<HHHHH", 0x003E, 0x0003, 0xFFFE, 9, 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, end, 0, end, 0) +
              struct.pack("<109I", *difat))
    assert len(header) == 512

    def entry(name, kind, child, start, size):
        n = (name + "\0").encode("utf-16-le") if name else b""
        return (n + b"\0" * (64 - len(n)) + struct.pack("<HBB", len(n), kind, 1) +
                struct.pack("<III", nostream, nostream, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16 +
                struct.pack("<IIHH", start, size, 0, 0)[:8] + b"\0" * 4)

    root = entry("Root Entry", 5, 1, end, 0)
    book = entry(stream_name, 2, nostream, 2, len(stream.rstrip(b"")))
    empty = b"\0" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", nostream, nostream, nostream) + b"\0" * 48
    directory = root + book + empty + empty
    assert len(directory) == 512
    return header + struct.pack("<128I", *fat) + directory + stream


if __name__ == "__main__":
    with open(os.path.join(HERE, "order_pieces.xls"), "wb") as f:
        f.write(compound(workbook()))
    with open(os.path.join(HERE, "store_million_prices.xls"), "wb") as f:
        f.write(compound(workbook(STORE_ROWS)))
    with open(os.path.join(HERE, "order_formulas_biff5.xls"), "wb") as f:
        f.write(compound(biff5_workbook(), "Book"))
