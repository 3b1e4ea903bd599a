"""Encodes a text, writes it as a picture and a print file, and reads the picture back."""
import numpy as np
import tavicode

symbol = tavicode.encode("Lot 4711", ratio=30)
print(symbol, symbol.stats["ratio"])
cells = np.asarray(symbol.matrix)  # height x width, 1 dark, the top row first; no copy
symbol.to_png("lot.png", scale=8)
symbol.to_pdf("lot.pdf", cell_mm=0.5, ink_spread=80, round=True)
data, report = tavicode.decode("lot.png")
print(data.decode(), report["grades"]["overall"])
