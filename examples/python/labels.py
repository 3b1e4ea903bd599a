"""A PDF sheet of labels, one a row of a CSV file with the columns lot and item, 3 x 8 labels
of 70 x 37 mm on each A4 page: python3 labels.py lots.csv labels.pdf"""
import csv, sys
import tavicode

with open(sys.argv[1], newline="", encoding="utf-8") as rows:
    texts = [f"{row['lot']};{row['item']}" for row in csv.DictReader(rows)]
symbols = [tavicode.encode(text, ratio=30) for text in texts]
tavicode.labels_pdf(sys.argv[2], symbols, pitch_mm=(70, 37), cell_mm=0.4, ink_spread=90)
print(f"{len(symbols)} labels written to {sys.argv[2]}")
