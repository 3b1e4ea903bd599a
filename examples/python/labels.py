"""One PDF label per row of a CSV file with the columns lot and item:
python3 labels.py lots.csv labels/"""
import csv, sys
from pathlib import Path
import tavicode

folder = Path(sys.argv[2])
folder.mkdir(exist_ok=True)
with open(sys.argv[1], newline="", encoding="utf-8") as rows:
    for row in csv.DictReader(rows):
        symbol = tavicode.encode(f"{row['lot']};{row['item']}", ratio=30)
        symbol.to_pdf(folder / f"{row['lot']}.pdf", cell_mm=0.4, ink_spread=90, margin_mm=(3, 3))
