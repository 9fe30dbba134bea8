"""Read what ZORVANE2d's zvr writes: dish snapshots (.zvw), JSON Lines
reports and 16-bit label pictures, into plain Python and numpy.

    import zorvane
    dish = zorvane.load_snapshot("dish.zvw")
    dish["owners"]          # numpy array, rows x columns: 0 medium, k the k-th cell
    dish["cells"][0]        # {"index": 1, "id": ..., "state": ..., "parent": ..., "birth": ..., "variables": {...}}

Needs numpy, zstandard and cbor2 (Debian: python3-numpy, python3-zstandard,
python3-cbor2).
"""

import json
import struct
import zlib

import cbor2
import numpy
import zstandard

SNAPSHOT_MAGIC = b"\x89ZVW\r\n\x1a\n"
SNAPSHOT_VERSIONS = (1, 2, 3)
# The Blue/Yellow sliders in the order files of format versions 1 and 2
# list them unnamed; later files name each.
SLIDER_NAMES = ("flux", "blue-size", "yellow-size", "blue-self", "yellow-self", "blue-blue",
                "yellow-yellow", "blue-yellow", "blue-medium", "yellow-medium")
_HEADER = 24


class FormatError(ValueError):
    """A file that is not what its reader expects, or is damaged."""


def _floats(blob):
    return numpy.frombuffer(blob, dtype="<f4")


def load_snapshot(path):
    """Reads a dish snapshot and returns a dict:

    width, height, iteration, version,
    owners: numpy uint32 array (height x width), 0 the medium and k the
            k-th entry of cells,
    cells:  list of dicts with index, id, state (name), parent, birth and
            variables (name -> value; the built-in cell variables, then the
            declared U_VARs; in files of format version 1, which do not
            name them, keyed by their place instead, ACTUAL_AREA at 11),
    sliders: the Blue/Yellow sliders, name (as zvr run's options, "flux",
            "blue-size", ...) -> value,
    rules:  the rule text.

    Raises FormatError for a file that is not a snapshot or is damaged."""
    with open(path, "rb") as handle:
        data = handle.read()
    if len(data) < _HEADER or data[:8] != SNAPSHOT_MAGIC:
        raise FormatError(f"{path} is not a dish snapshot")
    version, length, checksum = struct.unpack_from("<IQI", data, 8)
    if version not in SNAPSHOT_VERSIONS:
        raise FormatError(f"{path} is a dish snapshot of format version {version}; this reader knows "
                          f"{', '.join(str(v) for v in SNAPSHOT_VERSIONS)}")
    if length != len(data) - _HEADER:
        raise FormatError(f"{path} is damaged: its length is wrong")
    if zlib.crc32(data[_HEADER:], zlib.crc32(data[:20])) != checksum:
        raise FormatError(f"{path} is damaged: checksum mismatch")
    try:
        document = cbor2.loads(zstandard.ZstdDecompressor().decompress(data[_HEADER:]))
    except (zstandard.ZstdError, cbor2.CBORDecodeError) as error:
        raise FormatError(f"{path} is damaged: {error}") from error

    width, height = document["width"], document["height"]
    rules = document["rules"]
    state_names = rules.get("stateNames")
    variable_names = rules.get("variableNames")
    owners = numpy.frombuffer(document["sites"]["owners"], dtype="<u4").reshape(height, width)

    def state_name(index):
        # Files of format version 1 do not name the states: their number then.
        if state_names is not None and 0 <= index < len(state_names):
            return state_names[index]
        return index

    cells = []
    for index, record in enumerate(document["cells"], start=1):
        values = _floats(record["variables"])
        if variable_names is not None:
            variables = {name: float(value) for name, value in zip(variable_names, values)}
        else:
            variables = {i: float(value) for i, value in enumerate(values)}
        # CURRENT_STATE is the first cell variable.
        cells.append({
            "index": index,
            "id": record["id"],
            "state": state_name(int(values[0])),
            "parent": record.get("parent", 0),
            "birth": record.get("birth", 0),
            "variables": variables,
        })
    stored = document["controls"]["sliders"]
    if version < 3:
        values = _floats(stored)
        if len(values) != len(SLIDER_NAMES):
            raise FormatError(f"{path} is damaged: it holds {len(values)} sliders, not {len(SLIDER_NAMES)}")
        sliders = {name: float(value) for name, value in zip(SLIDER_NAMES, values)}
    else:
        sliders = {name: float(_floats(value)[0]) for name, value in stored.items()}
    return {
        "version": version,
        "width": width,
        "height": height,
        "iteration": document["world"]["iteration"],
        "owners": owners,
        "cells": cells,
        "sliders": sliders,
        "rules": rules["text"],
    }


def read_reports(path):
    """Reads a JSON Lines report file of zvr run --json. Returns
    (header, reports): header is the "run" object of a first line
    {"run": {...}} when the file has one, else None; reports is the list of
    report objects in file order."""
    header = None
    reports = []
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, start=1):
            if not line.strip():
                continue
            try:
                record = json.loads(line)
            except json.JSONDecodeError as error:
                raise FormatError(f"{path} line {number}: {error}") from error
            if not reports and header is None and isinstance(record, dict) and set(record) == {"run"}:
                header = record["run"]
            else:
                reports.append(record)
    return header, reports


def load_labels(path):
    """Reads a label picture of zvr run --labels: a numpy uint16 array
    (rows x columns), 0 the medium and k the k-th cell of the report."""
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise FormatError(f"{path} is not a PNG file")
    at = 8
    header = None
    compressed = bytearray()
    while at + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if len(body) != length or at + 12 + length > len(data):
            raise FormatError(f"{path} is damaged: a chunk is truncated")
        (crc,) = struct.unpack_from(">I", data, at + 8 + length)
        if zlib.crc32(body, zlib.crc32(kind)) != crc:
            raise FormatError(f"{path} is damaged: checksum mismatch")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise FormatError(f"{path} has no PNG header")
    width, height, depth, colour, _, _, interlace = header
    if colour != 0 or depth not in (8, 16) or interlace != 0:
        raise FormatError(f"{path} is not a non-interlaced greyscale picture of 8 or 16 bits")
    step = depth // 8
    stride = width * step
    raw = zlib.decompress(bytes(compressed))
    if len(raw) != height * (stride + 1):
        raise FormatError(f"{path} is damaged: its pixel data has the wrong size")
    rows = numpy.zeros((height, stride), dtype=numpy.int32)
    previous = numpy.zeros(stride, dtype=numpy.int32)
    for r in range(height):
        kind = raw[r * (stride + 1)]
        line = numpy.frombuffer(raw, dtype=numpy.uint8, count=stride, offset=r * (stride + 1) + 1).astype(numpy.int32)
        out = numpy.zeros(stride, dtype=numpy.int32)
        if kind == 0:
            out = line
        elif kind == 1:
            out = numpy.empty(stride, dtype=numpy.int32)
            for lane in range(step):
                out[lane::step] = numpy.cumsum(line[lane::step]) & 0xFF
        elif kind == 2:
            out = (line + previous) & 0xFF
        else:
            # Average and Paeth depend on the bytes just decoded; zvr writes
            # neither, other writers may.
            for i in range(stride):
                left = out[i - step] if i >= step else 0
                up = previous[i]
                upper_left = previous[i - step] if i >= step else 0
                if kind == 3:
                    predictor = (left + up) // 2
                elif kind == 4:
                    p = left + up - upper_left
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                    predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else upper_left)
                else:
                    raise FormatError(f"{path} is damaged: unknown filter {kind}")
                out[i] = (line[i] + predictor) & 0xFF
        rows[r] = out
        previous = out
    if depth == 16:
        return (rows[:, 0::2] * 256 + rows[:, 1::2]).astype(numpy.uint16)
    return rows.astype(numpy.uint16)
