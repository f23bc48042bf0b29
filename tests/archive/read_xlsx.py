# Prints a workbook as openpyxl reads it: each sheet's title, then each row
# with the type of every cell ("num", "date", "text" or "none").
import datetime
import sys

import openpyxl


def cell(v):
    if v is None:
        return "none"
    if isinstance(v, datetime.datetime):
        return "date:" + v.isoformat()
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return "num:" + repr(float(v))
    return "text:" + str(v).replace("\n", "|")


book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print("sheet " + sheet.title)
    for row in sheet.iter_rows(values_only=True):
        print("\t".join(cell(v) for v in row))
