# Prints a workbook as openpyxl reads it: each sheet's title, then each row
# with the type of every cell ("num", "date", "text" or "none"). With
# --widths, each sheet's column widths instead of its rows.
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
widths = "--widths" in sys.argv[2:]
for sheet in book.worksheets:
    print("sheet " + sheet.title)
    if widths:
        letters = [openpyxl.utils.get_column_letter(c) for c in range(1, sheet.max_column + 1)]
        # Whole characters: the writer adds its own fraction of padding.
        print(" ".join("%s:%d" % (l, int(sheet.column_dimensions[l].width)) for l in letters))
        continue
    for row in sheet.iter_rows(values_only=True):
        print("\t".join(cell(v) for v in row))
