"""PNG files of 8-bit RGBA pixels, written the same byte for byte on every run."""

import struct
import zlib


def png_rgba(width, height, rgba):
    """A PNG of width x height pixels; rgba holds the rows top to bottom, 4 bytes a pixel."""
    stride = width * 4
    assert len(rgba) == stride * height
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter type 0: the row as it is
        rows.extend(rgba[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))
