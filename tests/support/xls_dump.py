#!/usr/bin/env python3
# Prints every sheet of a spreadsheet file as an independent reader sees it:
# "#sheet NAME ROWS COLS", then one line per row, cells tab-separated, each
# "" (empty), "n:" + the number's shortest repr, or "s:" + the text with
# backslash, tab and line feed escaped (\\ \t \n).
import sys
import xlrd

book = xlrd.open_workbook(sys.argv[1])
out = sys.stdout
for sh in book.sheets():
    out.write("#sheet %s %d %d\n" % (sh.name, sh.nrows, sh.ncols))
    for r in range(sh.nrows):
        cells = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append("n:" + repr(cell.value))
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                cells.append("s:" + cell.value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n"))
            else:
                cells.append("")
        out.write("\t".join(cells) + "\n")
