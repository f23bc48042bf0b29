# The results of an archive file as CSV rows, as the library keeps them
# (the name bytes as text): the floor the library benchmarks import.
# library_rows.py ARCHIVE CSV
import csv, struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack_from("<i", data, 56)[0]
at = 60
with open(sys.argv[2], "w", newline="") as f:
    w = csv.writer(f)
    for i in range(count):
        num, idx, t, value, flags = struct.unpack_from("<HHIhB", data, at)
        name = data[at + 11:at + 36].split(b"\0")[0].decode("cp1251")
        crc = struct.unpack_from("<I", data, at + 36)[0]
        length = struct.unpack_from("<i", data, at + 44)[0]
        comment = data[at + 48:at + 48 + 2 * max(length, 0)].decode("utf-16-le")
        w.writerow([i + 1, 1, t, num, idx, value, flags, name, name, crc, comment, 1, ""])
        at += 48 + 2 * max(length, 0)
